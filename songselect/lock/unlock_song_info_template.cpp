/*
 * Builds the panel from the top down as a tree of nodes and hands each part to the control as it
 * is made, so the control needs no lookups by name. The control is added before its parts, so
 * there is something to bind them to. Small helpers make the repeated pieces: button tweens,
 * sounds and the two currency displays. The control's host is left empty for the caller to fill.
 */
#include "songselect/lock/unlock_song_info_template.h"

#include "core/assets/addressable_image_loader.h"
#include "core/audio/addressable_audio_source.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// A one-shot tween of the purchase button's scale.
engine::Ref<TweenOneShootControl> ButtonTween(kit::Node& button, const char* name, float scale, float seconds) {
  // The tween lives on its own child but scales the button's rect, so several tweens can drive the
  // same button and be played or stopped one by one.
  kit::Node holder = button.Child(name);
  holder.ScaleOut(button.rect(), scale, seconds);
  return &holder.Add<TweenOneShootControl>();
}

engine::Ref<AddressableAudioSource> Sound(kit::Node& panel, const char* name, const char* key) {
  kit::Node holder = panel.Child(name);
  auto& source = holder.Add<AddressableAudioSource>();
  // Only the key is set here; playing is left to the control.
  source.clipKey = key;
  return &source;
}

// A currency's mark and its balance bar.
void Currency(kit::Node& panel, const char* name, engine::Color colour, engine::Ref<engine::GameObject>& icon,
              engine::Ref<engine::GameObject>& bar, engine::Ref<engine::Text>& balance) {
  // Fills three of the control's references for one currency: the balance bar, the balance text in
  // it and the mark beside the price.
  const kit::Theme& theme = kit::Theme::Game();
  // Only the price's currency shows, so both take the same places.
  kit::Node shown = panel.Image(std::string(name) + "Bar", kit::Top({0, -750}, {480, 80}), theme.colours.field);
  shown.Image("Mark", kit::Left({20, 0}, {50, 50}), colour);
  shown.Label("Balance", kit::Fill(90, 0, 20, 0), theme.Plain(44).Align(engine::TextAnchor::MiddleRight)).Bind(balance);
  bar = &shown.object();
  icon = &panel.Image(std::string(name) + "Icon", kit::Top({-130, -635}, {80, 80}), colour).object();
}

}  // namespace

UnlockSongInfoControl& UnlockSongInfoTemplate::Build(const kit::Node& holder, const kit::Rect& place) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node panel = holder.PanelWithBackdrop(place, theme.colours.panel, theme.colours.backdrop);
  // Sits on the panel's own object, so deactivating the panel runs its OnDisable. Its references
  // are still unset at this point, which its Awake and OnEnable allow for by using none of them.
  auto& control = panel.Add<UnlockSongInfoControl>();
  panel.Label("Title", kit::TopStretch({0, -60}, {-120, 100}), theme.Title().Size(64)).Bind(control.musicName);
  panel.Label("Artist", kit::TopStretch({0, -170}, {-120, 70}), theme.Body()).Bind(control.songArtist);
  kit::Node series = panel.Image("Series", kit::Top({0, -260}, {600, 120}), engine::Color::White(), true);
  control.seriesButton = &series.object();
  // The loader shares the object that seriesButton shows and hides, so the banner goes with it for
  // a song without a series.
  control.seriesBanner = &series.Add<AddressableImageLoader>();
  panel.Child("Difficulties", kit::TopStretch({0, -400}, {-120, 110})).Bind(control.difficultyRow);
  kit::Node lengthRow = panel.Child("LengthRow", kit::TopStretch({0, -525}, {-120, 80}));
  // Only a starting place: SetData moves this label depending on whether the song has a series.
  lengthRow.Label("Length", kit::Left({0, 0}, {300, 80}), theme.Plain(48).Align(engine::TextAnchor::MiddleLeft), "...")
      .Bind(control.songLength);
  kit::Node loading = lengthRow.Image("Loading", kit::Right({0, 0}, {360, 16}), theme.colours.field);
  control.loadingAnim = &loading.object();
  kit::Node loadingFill = loading.Image("Fill", kit::Fill(), theme.colours.accent);
  auto& loadingImage = loadingFill.Get<engine::Image>();
  // Filled horizontally, so the amount the control sets shows as the length of the bar.
  loadingImage.SetType(engine::ImageType::Filled);
  loadingImage.SetFillMethod(engine::FillMethod::Horizontal);
  loadingImage.SetFillAmount(0);
  control.loadingProgressCircle = &loadingImage;
  // Stays hidden until the length routine asks for it through showLoading.
  loading.Active(false);

  // The hint overlaps the price's place; RefreshPurchaseDisplay shows one and hides the other.
  panel.Label("UnlockHint", kit::TopStretch({0, -660}, {-160, 220}), theme.Body()).Bind(control.unlockHintText);
  panel
      .Label("Price", kit::Top({60, -620}, {260, 110}),
             theme.Title().Size(84).OneLine().Align(engine::TextAnchor::MiddleLeft))
      .Bind(control.price);
  Currency(panel, "Coin", theme.colours.coin, control.coinIcon, control.coinBar, control.coinsText);
  Currency(panel, "Dot", theme.colours.dot, control.dotIcon, control.dotBar, control.dotsText);

  // The purchase button is held, not clicked: the panel reads the touches on its rect itself.
  kit::Node button = panel.Image("Purchase", kit::Bottom({0, 230}, {700, 150}), theme.colours.accent, true);
  // One object serves twice: the control shows or hides it as the button, and tests touches
  // against its rect.
  control.purchaseButtonCollider = &button.object();
  kit::Node fill = button.Image("Fill", kit::Fill(), theme.colours.gold);
  auto& fillImage = fill.Get<engine::Image>();
  fillImage.SetType(engine::ImageType::Filled);
  fillImage.SetFillMethod(engine::FillMethod::Horizontal);
  fillImage.SetFillAmount(0);
  control.purchaseProgressFill = &fillImage;
  button.Label("Label", kit::Fill(), theme.Plain(52).Colour(theme.colours.ink)).Bind(control.purchaseButtonText);
  // Both tweens drive the same scale, so the control stops one before playing the other. The press
  // takes the 700-unit button to 0.94, which is 658 wide, and the cancel brings it back to full
  // size.
  control.toPurchaseAnim = ButtonTween(button, "ToPurchase", 0.94f, 0.2f);
  control.cancelPurchaseAnim = ButtonTween(button, "CancelPurchase", 1.0f, 0.2f);
  control.purchaseFailedAnim = ButtonTween(button, "PurchaseFailed", 1.0f, 0.3f);
  control.purchaseSucceessAnim = ButtonTween(button, "PurchaseSuccess", 1.08f, 0.3f);
  control.purchaseFailedFastAnim = ButtonTween(button, "PurchaseFailedFast", 0.97f, 0.15f);
  control.coinrollSE = Sound(panel, "Coinroll", kCoinroll);
  control.failSE = Sound(panel, "Fail", kFail);
  control.successSE = Sound(panel, "Success", kSuccess);
  // Until the caller sets host.closeInfo, a finished purchase has no way to close the panel.
  return control;
}

}  // namespace qylvane

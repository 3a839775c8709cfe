/*
 * Registers a builder under each banner's template key; instantiating the key runs it on a fresh
 * root, where it adds the view component and the plate with its contents. Register has to run
 * before the banner control builds its list, since entries without a registered key are left out
 * there.
 */
#include "menu/banners/banner_templates.h"

#include "core/assets/addressable_image_loader.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "menu/banners/auto_unlock_banner_control.h"
#include "menu/banners/banners.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane::menu {

namespace {

constexpr engine::Vector2 kPlate{960, 300};

// The plate every banner stands on, hidden to start with.
kit::Node Plate(engine::GameObject& root, BannerControlBase& view) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node node(root);
  node.Place(kit::Top({0, 0}, kPlate));
  // The group starts hidden to agree with the view's show_ being false. SetStatus ignores a hide
  // on a view that is already hidden, so a plate built visible would stay visible.
  view.group = &node.AddGroup(0, false);
  return node.Image("Plate", kit::Fill(), theme.colours.panel, true);
}

}  // namespace

void BannerTemplates::BuildAutoUnlock(engine::GameObject& root) {
  const kit::Theme& theme = kit::Theme::Game();
  auto& view = root.AddComponent<AutoUnlockBannerControl>();
  kit::Node plate = Plate(root, view);
  kit::Node picture = plate.Image("Picture", kit::Left({20, 0}, {464, 260}), theme.colours.white);
  view.addressableImageLoader = &picture.Add<AddressableImageLoader>();
  plate
      .Label("Name", kit::TopStretch({250, -70}, {-540, 90}),
             theme.Title().Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(view.nameText);
  kit::Node track = plate.Image("Track", kit::BottomStretch({250, 50}, {-540, 30}), theme.colours.quiet);
  kit::Node fill = track.Image("Fill", kit::Fill(), theme.colours.accent).Bind(view.progressMask);
  engine::Image& mask = fill.Get<engine::Image>();
  mask.SetType(engine::ImageType::Filled);
  mask.SetFillMethod(engine::FillMethod::Horizontal);
}

void BannerTemplates::BuildPicture(engine::GameObject& root, const std::string& id, bool localised) {
  // The plain base view can always show, so only the entry's flags and condition decide whether a
  // picture banner appears.
  auto& view = root.AddComponent<BannerControlBase>();
  kit::Node plate = Plate(root, view);
  kit::Node picture = plate.Image("Picture", kit::Fill(), engine::Color::White());
  std::string key = "bannerImage." + id;
  // The language is read when the banner is built, so a built banner keeps the key of that moment.
  if (localised) key += "." + MultiLanguageService::LanguageId();
  picture.Add<AddressableImageLoader>().SetCode(key);
}

void BannerTemplates::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(Banners::TemplateKey("autoUnlock"), [](engine::GameObject& root) { BuildAutoUnlock(root); });
  // The pictures of the demo content's banners.
  struct Picture {
    const char* id;
    bool localised;
  };
  for (const Picture& p : {Picture{"welcome", false}, Picture{"kelvaro", false}, Picture{"notice", true}}) {
    // The builder runs after this loop has ended, so it captures copies of the id and flag and not
    // the loop's entry.
    const std::string id = p.id;
    const bool localised = p.localised;
    templates.Register(Banners::TemplateKey(id),
                       [id, localised](engine::GameObject& root) { BuildPicture(root, id, localised); });
  }
}

}  // namespace qylvane::menu

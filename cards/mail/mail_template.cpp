/*
 * Builds the mailbox's UI tree in code and wires it to its controls. Registering stores the
 * builder under the template key; building then makes the canvas with the menu button, a hidden
 * panel with the list, and the details page inside that panel. Nodes are bound into the public
 * fields of MailControl and MailDetailsControl, which do the rest at run time. Rows are not part
 * of the built tree: MailControl makes them through `makeRow` whenever it rebuilds the list.
 */
#include "cards/mail/mail_template.h"

#include <string>

#include "cards/mail/mail_button_control.h"
#include "cards/mail/mail_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "ui/kit/node.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

using kit::Node;

// The list panel's size. The details page takes its width from it: 1000 - 80 = 920.
constexpr float kPanelWidth = 1000;
constexpr float kPanelHeight = 1640;
constexpr float kRowInset = 24;

std::string Text(const char* key, const char* fallback) { return MultiLanguageService::GetLocaleText(key, fallback); }

MailItemControl& BuildRow(engine::RectTransform& parent, int index) {
  const kit::Theme& theme = kit::Theme::Game();
  Node list(parent.gameObject());
  // Rows go down from the top in steps of 190: index 0 sits at -10, index 2 at -2 * 190 - 10 =
  // -390. A row is 190 - 20 = 170 high, which leaves 20 between neighbours. MailControl sizes the
  // content by the same `kRowHeight`, so the two must change together.
  const float top = -static_cast<float>(index) * MailControl::kRowHeight - 10;
  Node row =
      list.Image("Row" + std::to_string(index),
                 kit::TopStretch({0, top}, {-2 * kRowInset, MailControl::kRowHeight - 20}), theme.colours.field, true);
  auto& button = row.Add<engine::Button>();
  auto& item = row.Add<MailItemControl>();
  // The tap goes to the row's own control, which has no mail until MailControl calls SetInfo right
  // after the row is built.
  kit::OnClick(button, item, &MailItemControl::ShowDetails);
  // Both looks are made in the same place, here and for the notice and gift labels and the title
  // marks; SetInfo then shows one of each pair.
  row.Image("BGUnread", kit::Left({20, 0}, {130, 130}), theme.colours.accent).Bind(item.iconBGUnread);
  row.Image("BGRead", kit::Left({20, 0}, {130, 130}), theme.colours.quiet).Bind(item.iconBGRead);
  row.Label("Notice", kit::Left({20, 0}, {130, 130}), theme.Plain(30), Text("mail.notice", "Notice"))
      .Bind(item.noticeIcon);
  row.Label("Gift", kit::Left({20, 0}, {130, 130}), theme.Plain(30), Text("mail.gift", "Gift")).Bind(item.giftIcon);
  const kit::TextStyle title = theme.Plain(44).Align(engine::TextAnchor::MiddleLeft).OneLine();
  row.Label("Title", kit::TopStretch({90, -20}, {-400, 70}), title).Bind(item.titleText);
  row.Image("TitleUnread", kit::TopRight({-24, -24}, {24, 24}), theme.colours.gold).Bind(item.titleUnread);
  row.Image("TitleRead", kit::TopRight({-24, -24}, {24, 24}), theme.colours.quiet).Bind(item.titleRead);
  const kit::TextStyle small = theme.Hint().Align(engine::TextAnchor::MiddleLeft).OneLine();
  row.Label("Date", kit::BottomStretch({90, 20}, {-400, 50}), small).Bind(item.receivedDateText);
  row.Label("Remain", kit::BottomRight({-30, 20}, {320, 50}), small.Align(engine::TextAnchor::MiddleRight))
      .Bind(item.remainTimeText);
  return item;
}

void BuildButton(Node& root, MailControl& panel, const kit::Theme& theme) {
  Node button =
      root.Button("MailButton", kit::TopRight({-40, -60}, {220, 110}), theme.Quiet(), Text("mail.title", "Mail"));
  button.OnClick(panel, &MailControl::Open);
  // Hidden until the menu shows it.
  engine::CanvasGroup& group = button.AddGroup(0);
  // The group starts hidden and the control's cached status starts false, so they agree, and the
  // first SetStatus(true) counts as a change and plays the fade in.
  auto& status = button.Add<MailButtonControl>();
  status.group = group;
  // Both tweens drive the same group, which is why the control stops one before it plays the
  // other.
  status.showAnim = &button.Child("Show").AddTween(group, TweenInfo::TweenType::GroupFade, theme.motion.openSeconds);
  status.showAnim->target = 1;
  status.hideAnim = &button.Child("Hide").FadeOut(group, theme.motion.closeSeconds);
  Node dot = button.Image("Dot", kit::TopRight({10, 10}, {36, 36}), theme.colours.danger);
  engine::Image& image = dot.Get<engine::Image>();
  Node states = button.Child("DotStates");
  auto& control = states.Add<TweenStateControl>();
  Node off = states.Child("Off");
  off.FadeOut(image, 0.15f);
  Node on = states.Child("On");
  on.AddTween(image, TweenInfo::TweenType::Fade, 0.15f).target = 1;
  // The order is the state number: MailControl sets 0 for no unread mail and 1 for some, so "Off"
  // has to come first.
  control.stateAnimationControllers = {off.object(), on.object()};
  panel.hintDotAnim = control;
}

void BuildList(Node& box, MailControl& panel, const kit::Theme& theme) {
  box.Label("Title", kit::TopStretch({0, -40}, {-120, 90}), theme.Title(), Text("mail.title", "Mail"));
  const kit::TextStyle count = theme.Body().Align(engine::TextAnchor::MiddleLeft).OneLine();
  // Neither count label gets a text here; UpdateMailList writes them when the mailbox opens.
  box.Label("Unread", kit::TopLeft({60, -150}, {420, 60}), count).Bind(panel.unreadText);
  box.Label("Capacity", kit::TopRight({-60, -150}, {420, 60}), count.Align(engine::TextAnchor::MiddleRight))
      .Bind(panel.capacityText);
  kit::ScrollList list = kit::VerticalScrollList(box, "List", kit::Fill(30, 30, 240, 250), theme.colours.ink);
  // MailControl puts the rows under this rect and destroys all its children at each rebuild, so
  // nothing else should be placed in it.
  panel.mailListContent = &list.content.rect();
  box.Label("Empty", kit::Centre({0, 0}, {700, 100}), theme.Body(), Text("mail.empty", "No mail"))
      .Bind(panel.emptyHint);
  // Three buttons of 300 share the width of 1000: 30 to 330, 350 to 650 and 670 to 970, with gaps
  // of 20. A wider button or another one needs new positions.
  box.Button("ReceiveAll", kit::BottomLeft({30, 80}, {300, 130}), theme.Accent(),
             Text("mail.receiveAll", "Receive all"))
      .OnClick(panel, &MailControl::ReceiveAll)
      .Bind(panel.receiveAllButton);
  box.Button("RemoveRead", kit::Bottom({0, 80}, {300, 130}), theme.Quiet(), Text("mail.removeRead", "Remove read"))
      .OnClick(panel, &MailControl::RemoveRead)
      .Bind(panel.removeReadButton);
  box.Button("Close", kit::BottomRight({-30, 80}, {300, 130}), theme.Quiet(), Text("popup.close", "Close"))
      .OnClick(panel, &MailControl::Close);
}

void BuildDetails(Node& root, MailControl& panel, const kit::Theme& theme) {
  // The holder starts inactive and is itself the `page` that MailControl activates and Close
  // hides. The control sits on that same object, so the panel keeps a reference to it for use
  // while the page is hidden.
  Node holder = root.Child("Details", kit::Fill(), false);
  auto& details = holder.Add<MailDetailsControl>();
  details.page = &holder.object();
  panel.mailDetailsControl = details;
  Node page = holder.PanelWithBackdrop(kit::Centre({0, 0}, {kPanelWidth - 80, 1200}), theme.colours.panel,
                                       theme.colours.backdrop);
  // The notice and gift labels share one place; SetInfo shows one of them by whether the mail has
  // attachments.
  page.Label("Notice", kit::TopLeft({60, -60}, {130, 130}), theme.Plain(30), Text("mail.notice", "Notice"))
      .Bind(details.noticeIcon);
  page.Label("Gift", kit::TopLeft({60, -60}, {130, 130}), theme.Plain(30).Colour(theme.colours.gold),
             Text("mail.gift", "Gift"))
      .Bind(details.giftIcon);
  const kit::TextStyle left = theme.Title().Align(engine::TextAnchor::MiddleLeft).OneLine();
  page.Label("Title", kit::TopStretch({90, -60}, {-380, 90}), left).Bind(details.titleText);
  const kit::TextStyle small = theme.Hint().Align(engine::TextAnchor::MiddleLeft).OneLine();
  page.Label("Date", kit::TopStretch({90, -150}, {-380, 50}), small).Bind(details.receivedDateText);
  page.Label("Remain", kit::TopRight({-60, -150}, {320, 50}), small.Align(engine::TextAnchor::MiddleRight))
      .Bind(details.remainTimeText);
  page.Label("Content", kit::Fill(60, 60, 240, 260), theme.Body().Align(engine::TextAnchor::UpperLeft))
      .Bind(details.contentText);
  // Wired to the details control rather than the panel, because ReceiveGift takes the mail id that
  // SetInfo stored there.
  page.Button("Receive", kit::BottomLeft({60, 70}, {380, 130}), theme.Accent(), Text("mail.receiveGift", "Receive"))
      .OnClick(details, &MailDetailsControl::ReceiveGift)
      .Bind(details.receiveGiftButton);
  // Hides the page alone, so the player is back at the list.
  page.Button("Close", kit::BottomRight({-60, 70}, {380, 130}), theme.Quiet(), Text("popup.close", "Close"))
      .OnClick(details, &MailDetailsControl::Close);
}

}  // namespace

void MailTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  // The control sits on the root and not on the hidden holder, so its start, the syncs and the
  // unread dot don't depend on the mailbox being open.
  auto& panel = root.Add<MailControl>();
  // Without this UpdateMailList still updates counts and buttons but makes no rows.
  panel.makeRow = BuildRow;
  panel.titleColor = theme.items.count;
  panel.itemColor = theme.colours.text;
  // The button hangs on the root, beside the holder, so closing the mailbox leaves it in place.
  BuildButton(root, panel, theme);
  Node holder = root.Child("Panel", kit::Fill(), false);
  panel.panel = &holder.object();
  auto& back = holder.Add<BackAction>();
  // Back runs the same Close as the panel's button, so it too leaves an open details page first.
  // MailControl enables the action on opening and disables it on closing.
  back.back = kit::Bound(panel, &MailControl::Close);
  panel.backAction = back;
  Node box = holder.PanelWithBackdrop(kit::Centre({0, 0}, {kPanelWidth, kPanelHeight}), theme.colours.panel,
                                      theme.colours.backdrop);
  BuildList(box, panel, theme);
  Node fade = holder.Child("Open");
  // The opening tween scales the list's box; the details page is a separate child of the holder
  // and isn't scaled with it.
  fade.ScaleIn(box.rect(), theme.motion.openScale, theme.motion.openSeconds);
  panel.showMailPanelAnim = fade.Add<TweenOneShootControl>();
  // Placed under the holder, so the page can be seen only while the mailbox itself is open.
  BuildDetails(holder, panel, theme);
}

void MailTemplate::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) { Build(root); });
  // Done at registration and not when a panel is built, so a sync asked for before the first panel
  // reaches MailControl and is remembered there.
  MailControl::Install();
}

}  // namespace qylvane

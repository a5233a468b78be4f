/*
 * Builds the sheet from one text box, the caller's when given, otherwise one kept in the build
 * context. Edits in the field land in that box, and each build reads it to form the preview row.
 * Return and the add button pass the box's text to the done callback, while the cancel button
 * passes none. The sheet neither checks the text nor closes itself, so both are up to whoever
 * supplied the callback.
 */
#include "AddWordSheet.h"

#include <utility>

#include "controls/Buttons.h"
#include "design/Lucide.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::BuildContext;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::KeyboardShortcut;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;

namespace {

constexpr double sheetWidth = 360;
// Shared by the modal style and the background drawn in body, so that both round by the same
// amount.
constexpr double cornerRadius = 18;

}  // namespace

AddWordSheet::AddWordSheet(bool force, Preview preview, Done done, Box<std::string>* textBox)
    : force_(force), preview_(std::move(preview)), done_(std::move(done)), textBox_(textBox) {}

DrovanelUI::ModalStyle AddWordSheet::style() {
  return DrovanelUI::ModalStyle{.surface = K3::page(),
                                .ink = K3::ink(),
                                .ink2 = K3::ink2(),
                                .accent = K3::indigo(),
                                .destructive = K3::danger(),
                                .track = K3::track(),
                                .cornerRadius = cornerRadius};
}

View AddWordSheet::body(BuildContext& ctx) const {
  // The initializer runs only when the context holds no state under this key yet, so the flag is
  // true on the first build of a showing and false on the rebuilds that typing causes. Without it
  // each rebuild would ask for the focus again.
  bool shownAnew = false;
  ctx.state<bool>("AddWordSheet.shown", [&] {
    shownAnew = true;
    return true;
  });
  if (shownAnew) ctx.host().focus(std::string(fieldKey));
  if (textBox_) ctx.observe(*textBox_);
  Box<std::string>& text = textBox_ ? *textBox_ : ctx.state<std::string>("AddWordSheet.text");
  const std::string& typed = text.v();
  // The callbacks run after body has returned, so they hold the box pointer and a copy of done,
  // not this sheet. They read the box when fired and so send the latest text. A caller's box must
  // outlive the view.
  Box<std::string>* box = &text;
  const Done done = done_;

  View field =
      ctx.textField(fieldKey, text.binding(), "친 키 그대로", [box, done] { done(box->v()); });
  // The prompt colour is a field of the text node itself, so it is set before the modifiers below
  // wrap the node.
  DrovanelUI::node::TextField node = field.node().as<DrovanelUI::node::TextField>();
  node.promptColor = K3::ink3();
  field = View(std::move(node))
              .font(K3::font(16))
              .foreground(K3::ink())
              .padding(EdgeInsets::horizontal(16))
              .frame(std::nullopt, 48)
              .background(DrovanelUI::fill(Shape::roundedRectangle(14, CornerStyle::continuous),
                                           K3::track()));

  // An empty box shows a sample: "dkssud" becomes "안녕" for the force list, "tossbank" stays itself
  // for the keep list.
  const std::string left = !typed.empty() ? typed : force_ ? "dkssud" : "tossbank";
  // The preview function is called only for a force sheet with text typed, so a keep sheet never
  // uses it.
  const std::string right = typed.empty() ? (force_ ? "안녕" : "tossbank")
                            : force_      ? preview_(typed)
                                          : typed;
  const View previewRow = DrovanelUI::hStack({DrovanelUI::text(left).foreground(K3::ink2()),
                                              Icon(Lucide::arrowRight, 15, K3::ink3()),
                                              DrovanelUI::text(right).foreground(K3::indigo())},
                                             8, VerticalAlignment::center)
                              .font(K3::font(14, "Medium"));

  // Adding with nothing typed passes an empty string, which done can tell apart from the none of a
  // cancel.
  const View buttons = DrovanelUI::hStack(
      {SoftButton{"취소", [done] { done(std::nullopt); }, KeyboardShortcut::cancelAction},
       PrimaryButton{"추가", std::nullopt, [box, done] { done(box->v()); }}},
      10, VerticalAlignment::center);

  return DrovanelUI::vStack({DrovanelUI::text(force_ ? "바꿀 말" : "그대로 둘 말")
                                 .font(K3::font(17, "Bold"))
                                 .foreground(K3::ink()),
                             field, previewRow, buttons},
                            16, HorizontalAlignment::center)
      .padding(24)
      .frame(sheetWidth, std::nullopt)
      .background(DrovanelUI::fill(Shape::roundedRectangle(cornerRadius, CornerStyle::continuous),
                                   K3::page()));
}

}  // namespace Drovanel

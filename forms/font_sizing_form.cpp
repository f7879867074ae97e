/*
 * Builds the font-sizing strip: a picture box holding three button pictures, each filled by a
 * stretched, focusable image with an accessible name, and, when asked, an auto-sized Arial 9
 * label. The names are fixed, so a second call on one form would register each name twice.
 */
#include "forms/font_sizing_form.h"

namespace ostrevin::forms {

void Font_Sizing_Form::addFontSizing(bool withSizeLabel, Control* container) {
  pic_FontSizing = addPicture(QStringLiteral("pic_FontSizing"), container);
  pic_FontDec = addPicture(QStringLiteral("pic_FontDec"), pic_FontSizing);
  pic_FontReset = addPicture(QStringLiteral("pic_FontReset"), pic_FontSizing);
  pic_FontInc = addPicture(QStringLiteral("pic_FontInc"), pic_FontSizing);
  img_FontDec = addImage(QStringLiteral("img_FontDec"), pic_FontDec);
  img_FontReset = addImage(QStringLiteral("img_FontReset"), pic_FontReset);
  img_FontInc = addImage(QStringLiteral("img_FontInc"), pic_FontInc);
  if (withSizeLabel) {
    // The size label goes on the window itself, not into the strip or the given container.
    lbl_FontSize = addLabel(QStringLiteral("lbl_FontSize"), nullptr, QString());
    lbl_FontSize->setFontName(QStringLiteral("Arial"));
    lbl_FontSize->setFontSize(9);
    lbl_FontSize->setAutoSize(true);
  }

  // The buttons are 182 twips square at left 0, 196 and 392, leaving 14-twip gaps. Since 392 + 182
  // = 574 fits the 602 width, and top 14 leaves 14 below in 210.
  pic_FontSizing->move(3157, 0, 602, 210);
  pic_FontDec->move(0, 14, 182, 182);
  pic_FontReset->move(196, 14, 182, 182);
  pic_FontInc->move(392, 14, 182, 182);
  for (Image* img : {img_FontDec, img_FontReset, img_FontInc}) {
    img->move(0, 0, 182, 182);
    img->setStretch(true);
    // A font button takes the focus from the keyboard: Space and Enter press it.
    img->setTabStop(true);
  }
  img_FontDec->setAccessibleName(QStringLiteral("Decrease Font Size"));
  img_FontReset->setAccessibleName(QStringLiteral("Reset Font Size"));
  img_FontInc->setAccessibleName(QStringLiteral("Increase Font Size"));
}

}  // namespace ostrevin::forms

#pragma once
// One text measurer for all layout code. The layout works on the form models
// in twips; it asks this measurer how wide a caption is in a given font. The
// GUI installs a measurer built on QFontMetrics; tests install a fake one with
// fixed widths so that worked layout numbers can be checked exactly.

#include <QString>

namespace ostrevin::platform {

struct FontSpec {
  QString family;        // empty: the application's default family
  double pointSize = 10;
  bool bold = false;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width of the text in layout pixels.
  virtual int textWidth(const QString& text, const FontSpec& font) = 0;
  // Height of one line of text in layout pixels.
  virtual int textHeight(const FontSpec& font) = 0;
  // Width of a check box's glyph and the gap before its caption, in layout pixels.
  virtual int checkBoxGlyphWidth(const FontSpec& font) = 0;
  // Width of the bare check square, in layout pixels. By default in the
  // proportion of the classic design (175 of 364 twips).
  virtual int checkBoxIndicatorWidth(const FontSpec& font) { return (checkBoxGlyphWidth(font) * 175 + 182) / 364; }
  // What a text box needs beyond the width of its text (frame and inner
  // margins), in layout pixels. 0 for a borderless box without margins.
  virtual int textBoxPadding(const FontSpec& font) {
    (void)font;
    return 0;
  }
  // What a push button needs beyond the width of its caption (its frame and
  // the margins of this platform's style), in layout pixels. 0 for a measurer
  // that knows no style.
  virtual int buttonPadding(const FontSpec& font) {
    (void)font;
    return 0;
  }
};

// The installed measurer. Until one is installed, a plain estimate is used
// (7 pixels per character at size 10, scaled with the size).
TextMeasurer& measurer();
TextMeasurer* setMeasurer(TextMeasurer* m);

}  // namespace ostrevin::platform

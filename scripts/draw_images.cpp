// Draws the program's own button images into resources/images/. Each button
// image is a strip of two looks side by side: the left half at rest, the right
// half pressed (or, for the failure indicator, its flash). The font buttons of
// the resizable windows and the eye beside the View Log menu item have one
// look each. Run once by hand when an
// image changes; the PNG files are checked in.
//
//   g++ -std=c++20 -fPIC scripts/draw_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_images
//   QT_QPA_PLATFORM=offscreen /tmp/draw_images resources/images

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

QImage strip(int lookWidth, int height) {
  QImage image(2 * lookWidth, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The quit picture: a round-cornered red button with a power sign and "QUIT".
void drawQuitLook(QPainter& p, const QRectF& r, bool pressed) {
  const QRectF body = r.adjusted(6, 6, -6, -6).translated(pressed ? 2 : 0, pressed ? 3 : 0);
  if (!pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(body.translated(3, 4), 22, 22);
  }
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, pressed ? QColor(150, 20, 20) : QColor(235, 80, 70));
  fill.setColorAt(1, pressed ? QColor(110, 10, 10) : QColor(170, 25, 25));
  p.setBrush(fill);
  p.setPen(QPen(QColor(90, 0, 0), 3));
  p.drawRoundedRect(body, 22, 22);

  // Power sign: an open ring with a bar through its gap.
  const QPointF centre(body.left() + body.height() * 0.62, body.center().y());
  const double radius = body.height() * 0.26;
  QPen white(QColor(255, 255, 255), 8, Qt::SolidLine, Qt::RoundCap);
  p.setPen(white);
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 120 * 16, 300 * 16);
  p.drawLine(QPointF(centre.x(), centre.y() - radius - 6), QPointF(centre.x(), centre.y() - 2));

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(static_cast<int>(body.height() * 0.42));
  p.setFont(font);
  p.setPen(QColor(255, 255, 255));
  const QRectF text(centre.x() + radius + 10, body.top(), body.right() - (centre.x() + radius + 10) - 8, body.height());
  p.drawText(text, Qt::AlignCenter, QStringLiteral("QUIT"));
}

// The failure indicator: a warning triangle and "FAILED"; the flash inverts it.
void drawFailedLook(QPainter& p, const QRectF& r, bool flash) {
  const QColor red(200, 20, 20);
  const QColor pale(255, 236, 200);
  const QRectF body = r.adjusted(3, 3, -3, -3);
  p.setPen(QPen(red, 4));
  p.setBrush(flash ? red : pale);
  p.drawRoundedRect(body, 10, 10);

  const double h = body.height() * 0.62;
  const QPointF top(body.left() + 12 + h * 0.58, body.center().y() - h / 2);
  QPainterPath triangle;
  triangle.moveTo(top);
  triangle.lineTo(top.x() + h * 0.58, top.y() + h);
  triangle.lineTo(top.x() - h * 0.58, top.y() + h);
  triangle.closeSubpath();
  p.setPen(QPen(flash ? pale : red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(flash ? red : QColor(255, 210, 0));
  p.drawPath(triangle);
  p.setPen(QPen(flash ? pale : QColor(40, 0, 0), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(top.x(), top.y() + h * 0.3), QPointF(top.x(), top.y() + h * 0.68));
  p.drawPoint(QPointF(top.x(), top.y() + h * 0.85));

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(static_cast<int>(body.height() * 0.42));
  p.setFont(font);
  p.setPen(flash ? pale : red);
  const QRectF text(top.x() + h * 0.58 + 6, body.top(), body.right() - (top.x() + h * 0.58 + 6) - 6, body.height());
  p.drawText(text, Qt::AlignCenter, QStringLiteral("FAILED"));
}

// The recent-folders arrow: a downward chevron on a raised or sunken key.
void drawArrowLook(QPainter& p, const QRectF& r, bool pressed) {
  const QRectF body = r.adjusted(1, 1, -1, -1);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, pressed ? QColor(170, 180, 200) : QColor(245, 247, 252));
  fill.setColorAt(1, pressed ? QColor(205, 212, 228) : QColor(200, 208, 225));
  p.setPen(QPen(QColor(90, 100, 125), 2));
  p.setBrush(fill);
  p.drawRoundedRect(body, 5, 5);
  const QPointF centre = body.center() + QPointF(pressed ? 1 : 0, pressed ? 2 : 0);
  const double w = body.width() * 0.28;
  QPainterPath chevron;
  chevron.moveTo(centre.x() - w, centre.y() - w * 0.45);
  chevron.lineTo(centre.x(), centre.y() + w * 0.55);
  chevron.lineTo(centre.x() + w, centre.y() - w * 0.45);
  p.setPen(QPen(QColor(30, 45, 90), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(chevron);
}

// A font button: a round key with a sign: "-" smaller, "+" bigger, "A" back
// to the standard size.
void drawFontKey(QPainter& p, const QRectF& r, const QString& sign) {
  const QRectF body = r.adjusted(2, 2, -2, -2);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, QColor(250, 251, 255));
  fill.setColorAt(1, QColor(196, 206, 228));
  p.setPen(QPen(QColor(70, 85, 120), 2.5));
  p.setBrush(fill);
  p.drawEllipse(body);
  const QPointF c = body.center();
  const double arm = body.width() * 0.26;
  p.setPen(QPen(QColor(25, 40, 85), 5.5, Qt::SolidLine, Qt::RoundCap));
  if (sign == QLatin1String("A")) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(body.height() * 0.58));
    p.setFont(font);
    p.setPen(QColor(25, 40, 85));
    p.drawText(body, Qt::AlignCenter, sign);
    return;
  }
  p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
  if (sign == QLatin1String("+")) p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

bool saveFontKey(const QString& path, const QString& sign) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawFontKey(p, QRectF(0, 0, 48, 48), sign);
  p.end();
  return image.save(path, "PNG");
}

template <typename Draw>
bool save(const QString& path, int lookWidth, int height, Draw draw) {
  QImage image = strip(lookWidth, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  draw(p, QRectF(0, 0, lookWidth, height), false);
  draw(p, QRectF(lookWidth, 0, lookWidth, height), true);
  p.end();
  return image.save(path, "PNG");
}

// The program's logo for the About window: a film strip bent into a ring
// around a green "play" arrow, on a round dark-blue badge.
bool saveLogo(const QString& path) {
  const int size = 162;
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size / 2.0, size / 2.0);
  QRadialGradient badge(c, size / 2.0);
  badge.setColorAt(0, QColor(40, 80, 150));
  badge.setColorAt(1, QColor(15, 30, 70));
  p.setPen(QPen(QColor(10, 20, 45), 3));
  p.setBrush(badge);
  p.drawEllipse(c, size / 2.0 - 3, size / 2.0 - 3);
  // The film ring with its sprocket holes.
  const double outer = size * 0.40, inner = size * 0.29;
  QPainterPath ring;
  ring.addEllipse(c, outer, outer);
  ring.addEllipse(c, inner, inner);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(25, 25, 30));
  p.drawPath(ring);
  p.setBrush(QColor(235, 235, 220));
  const double holes = (outer + inner) / 2.0;
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * M_PI / 16;
    const QPointF at(c.x() + holes * std::cos(a), c.y() + holes * std::sin(a));
    p.save();
    p.translate(at);
    p.rotate(a * 180 / M_PI);
    p.drawRoundedRect(QRectF(-4, -3, 8, 6), 1.5, 1.5);
    p.restore();
  }
  // The play arrow.
  QPainterPath play;
  const double r = inner * 0.75;
  play.moveTo(c.x() - r * 0.5, c.y() - r * 0.85);
  play.lineTo(c.x() + r * 0.95, c.y());
  play.lineTo(c.x() - r * 0.5, c.y() + r * 0.85);
  play.closeSubpath();
  QLinearGradient green(play.boundingRect().topLeft(), play.boundingRect().bottomLeft());
  green.setColorAt(0, QColor(120, 230, 120));
  green.setColorAt(1, QColor(20, 150, 60));
  p.setPen(QPen(QColor(10, 80, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(green);
  p.drawPath(play);
  p.end();
  return image.save(path, "PNG");
}

// The eye beside the View Log menu item: an almond-shaped eye with a blue
// iris, drawn at twice the menu's icon size so it stays sharp when scaled.
bool saveEye(const QString& path) {
  const int size = 32;
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size / 2.0, size / 2.0);
  QPainterPath almond;
  almond.moveTo(1.5, c.y());
  almond.quadTo(c.x(), c.y() - 24, size - 1.5, c.y());
  almond.quadTo(c.x(), c.y() + 24, 1.5, c.y());
  almond.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(almond);
  // The iris and the pupil, cut off by the lids.
  p.save();
  p.setClipPath(almond);
  QRadialGradient iris(c, 8.5);
  iris.setColorAt(0, QColor(110, 170, 235));
  iris.setColorAt(1, QColor(25, 70, 150));
  p.setBrush(iris);
  p.setPen(QPen(QColor(15, 40, 90), 1.2));
  p.drawEllipse(c, 8.5, 8.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 10, 15));
  p.drawEllipse(c, 3.8, 3.8);
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawEllipse(QPointF(c.x() + 2.6, c.y() - 2.8), 1.8, 1.8);
  p.restore();
  // The lids.
  p.setPen(QPen(QColor(30, 30, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(almond);
  p.end();
  return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/images");
  bool ok = save(dir + QStringLiteral("/quit.png"), 216, 108, drawQuitLook);
  ok = save(dir + QStringLiteral("/process_failed.png"), 240, 88, drawFailedLook) && ok;
  ok = save(dir + QStringLiteral("/mru.png"), 48, 40, drawArrowLook) && ok;
  ok = saveFontKey(dir + QStringLiteral("/font_dec.png"), QStringLiteral("-")) && ok;
  ok = saveFontKey(dir + QStringLiteral("/font_reset.png"), QStringLiteral("A")) && ok;
  ok = saveFontKey(dir + QStringLiteral("/font_inc.png"), QStringLiteral("+")) && ok;
  ok = saveLogo(dir + QStringLiteral("/logo.png")) && ok;
  ok = saveEye(dir + QStringLiteral("/eye.png")) && ok;
  std::printf("%s\n", ok ? "images written" : "an image could not be written");
  return ok ? 0 : 1;
}

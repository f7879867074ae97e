/*
 * Builds the About window: a borderless panel holding the stretched logo, the name, version,
 * author and company labels, and the ffprobe attribution. The countdown label is created with a
 * null parent rather than inside the panel. A timer is added with an interval of 1000. The name,
 * version, author and company captions start empty. The closing block gives every control its
 * designed twips place, with the panel at the origin at 6540 by 3372.
 */
#include "forms/frm_splash.h"

namespace ostrevin::forms {

frm_SplashModel::frm_SplashModel() : Form(QStringLiteral("frm_Splash")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  fram_Splash = addFrame(S("fram_Splash"), nullptr, QString());
  imgLogo = addImage(S("imgLogo"), fram_Splash);
  imgLogo->setStretch(true);
  lblProductName = addLabel(S("lblProductName"), fram_Splash, QString());
  lblProductName->setAutoSize(true);
  lblProductName->setFontName(S("Arial"));
  lblProductName->setFontSize(32.25);
  lblProductName->setFontBold(true);
  lbl_Version = addLabel(S("lbl_Version"), fram_Splash, QString());
  lbl_Version->setAutoSize(true);
  lbl_Version->setFontName(S("Arial"));
  lbl_Version->setFontSize(12);
  lbl_Version->setFontBold(true);
  lbl_Author = addLabel(S("lbl_Author"), fram_Splash, QString());
  lbl_Author->setAutoSize(true);
  lbl_Author->setAlignment(Label::AlignRight);
  lbl_Author->setFontName(S("Berlin Sans FB"));
  lbl_Author->setFontSize(9.75);
  lblCompany = addLabel(S("lblCompany"), fram_Splash, QString());
  lblCompany->setAlignment(Label::AlignRight);
  lblCompany->setFontName(S("Berlin Sans FB"));
  lblCompany->setFontSize(9.75);
  Label1 = addLabel(S("Label1"), fram_Splash,
                    S("This software uses ffprobe v4.1 from the FFmpeg project under the LGPLv2.1"));
  Label1->setAlignment(Label::AlignCenter);
  Label1->setFontSize(7);
  // Unlike the texts above, this label does not get fram_Splash as its parent.
  lbl_Countdown = addLabel(S("lbl_Countdown"), nullptr, QString());
  lbl_Countdown->setAlignment(Label::AlignRight);
  lbl_Countdown->setFontName(S("MS Sans Serif"));
  lbl_Countdown->setFontSize(12);
  lbl_Countdown->setFontBold(true);
  lbl_Countdown->setForeColor(0x00808080);  // grey
  Timer1 = addTimer(S("Timer1"), 1000);

  // As designed (twips); the load step sizes the window and centres the panel.
  fram_Splash->setBorderStyle(false);
  fram_Splash->move(0, 0, 6540, 3372);
  imgLogo->move(168, 276, 1956, 1944);
  // The name and version labels size themselves, so only their positions are given.
  lblProductName->move(2436, 360);
  lbl_Version->move(4416, 1272);
  lbl_Author->move(2331, 2114);
  // The company label gets an explicit width, so its right-aligned text ends at 4008 + 2232 =
  // 6240, inside the 6540-wide panel.
  lblCompany->move(4008, 2400, 2232, 252);
  // The attribution spans x 48 to 6480, so its centred text sits in the middle of the panel.
  Label1->move(48, 3096, 6432, 180);
  lbl_Countdown->move(0, 0, 364, 287);
}

}  // namespace ostrevin::forms

#pragma once
// The About window's model: a small window without a title bar showing the
// program's name, version, author line with the date, company and the
// ffprobe attribution, with a countdown in its bottom-right corner. The only
// window that is not modal: the main window stays usable while it is up.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_SplashModel : public Form {
  Q_OBJECT
 public:
  frm_SplashModel();

  // The panel holding the logo and the texts.
  Frame* fram_Splash;
  Image* imgLogo;
  Label* lblProductName;
  Label* lbl_Version;
  Label* lbl_Author;
  Label* lblCompany;
  Label* Label1;
  // The seconds left, on the window outside the panel; a click on it does nothing.
  Label* lbl_Countdown;
  // The countdown's one-second tick, off until the window is activated.
  Timer* Timer1;

  // Set when an activation started the countdown; cleared by every tick and
  // every dismissal.
  bool started = false;
};

}  // namespace ostrevin::forms

/*
 * Builds the controls both recent-folder drop-downs share: the combo box and a picture holding a
 * stretched image. The window's title is left empty.
 */
#include "forms/recent_folders_form.h"

namespace ostrevin::forms {

Recent_Folders_Form::Recent_Folders_Form(const QString& name) : Form(name, QString()) {
  cmbo_MRU = addComboBox(QStringLiteral("cmbo_MRU"), nullptr);
  pic_Combo = addPicture(QStringLiteral("pic_Combo"), nullptr);
  img_Combo = addImage(QStringLiteral("img_Combo"), pic_Combo);
  img_Combo->setStretch(true);
}

}  // namespace ostrevin::forms

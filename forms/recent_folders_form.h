#pragma once
// The twin drop-downs of recent folders (frm_SourceMRU for the video folder,
// frm_TargetMRU for the target folder): a borderless window lying over its
// folder box, holding a simple combo box whose list is the recent folders,
// newest first, without the current one, and an arrow picture at the right
// end of its edit line.

#include "forms/form.h"

namespace ostrevin::forms {

class Recent_Folders_Form : public Form {
  Q_OBJECT
 public:
  explicit Recent_Folders_Form(const QString& name);

  // The recent folders in list order, and the edit line.
  ListControl* cmbo_MRU;
  // The arrow at the right end of the edit line, and its image.
  PictureBox* pic_Combo;
  Image* img_Combo;
};

}  // namespace ostrevin::forms

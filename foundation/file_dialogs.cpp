/*
 * Wraps the folder browser and the open-file dialog of the seams, and keeps their results in the
 * shared foundation state. ShowOpenFile builds a request from Open_File_Args and repeats the
 * dialog until the user cancels or picks an existing file. It then writes the outcome back into
 * args and into g_OFNFileList and g_OFNFolder, which are cleared on cancel.
 */
#include "foundation/file_dialogs.h"

#include <QFileInfo>

#include "forms/form.h"
#include "foundation/shared_state.h"
#include "platform/seams.h"

namespace ostrevin {
namespace {

// An existing file (not a folder), tested as written.
bool isExistingFile(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && !info.isDir();
}

}  // namespace

// The owner is not used; the start folder is kept in g_BrowseStartPath before the browser opens.
QString Browse_For_Folder(const forms::Form*, const QString& title, const QString& startFolder) {
  foundation().g_BrowseStartPath = startFolder;
  QString chosen = platform::seams().browseForFolder(title, startFolder);
  while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
  return chosen;
}

QString GetFilterPattern(const QString& filter, int index) {
  if (filter.isEmpty() || index < 1) return {};
  const QStringList pieces = filter.split(QLatin1Char('|'));
  // For "Text|*.txt|All|*.*|" and index 2, the pieces are Text, *.txt, All, *.* and "", so first
  // is 2 and the answer is "All|*.*"; index 3 gives first 4, and since 5 >= 5 the answer is "".
  const qsizetype first = 2 * static_cast<qsizetype>(index - 1);
  if (first + 1 >= pieces.size()) return {};
  return pieces[first] + QLatin1Char('|') + pieces[first + 1];
}

int ShowOpenFile(Open_File_Args& args) {
  FoundationState& s = foundation();
  // One existing file is picked: the multi-selection and create-prompt flags
  // are dropped whatever the caller asks.
  quint32 flags = (args.flags & ~(ofn::EnableHook | ofn::EnableTemplate | ofn::AllowMultiSelect | ofn::CreatePrompt)) |
                  ofn::Explorer | ofn::EnableSizing | ofn::EnableHook;
  if (args.readOnly) flags |= ofn::ReadOnly;
  if (args.hideReadOnly) flags |= ofn::HideReadOnly;
  // The shared flag carries verifyExistence into the loop below; zero accepts any chosen name.
  s.g_OFNHookFlag = args.verifyExistence;

  platform::OpenFileRequest request;
  request.title = args.title;
  request.initialFolder = args.initialFolder;
  request.fileName = args.fileName.left(kOpenFileNameLength);
  request.filter = args.filter;
  request.filterIndex = args.filterIndex;
  request.ownerForm = args.owner ? args.owner->name() : QString();

  QString chosen;
  for (;;) {
    chosen = platform::seams().openFile(request);
    if (chosen.isEmpty()) break;
    if (s.g_OFNHookFlag == 0 || isExistingFile(chosen)) break;
    // The name stays in the dialog, which asks again.
    platform::seams().messageBox(
        chosen + QStringLiteral("\r\nFile not found.\r\nPlease verify the correct file name was given."),
        platform::msg::OKOnly | platform::msg::Exclamation, args.title);
    // The next request opens in the refused path's folder, with its bare file name.
    request.fileName = QFileInfo(chosen).fileName();
    request.initialFolder = QFileInfo(chosen).absolutePath();
  }

  // On cancel, args takes the cancel values and the shared file list and folder are emptied.
  if (chosen.isEmpty()) {
    args.fileName.clear();
    args.flags = 0;
    args.filterIndex = -1;
    args.filter.clear();
    s.g_OFNFileList.clear();
    s.g_OFNFolder.clear();
    return 0;
  }
  const QFileInfo info(chosen);
  // The file list holds only the file name; the folder holds the absolute path of the folder it is
  // in.
  s.g_OFNFileList = info.fileName();
  s.g_OFNFolder = info.absolutePath();
  args.fileName = chosen;
  args.readOnly = false;
  args.flags = flags & ~ofn::ReadOnly;
  // The filter shrinks to the pair at filterIndex; an index past the last pair leaves it "".
  args.filter = GetFilterPattern(args.filter, args.filterIndex);
  return 1;
}

}  // namespace ostrevin

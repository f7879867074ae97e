#include "trackoptions/options_file_list.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "trackoptions/shared_state.h"

namespace ostrevin::trackoptions {
namespace {

// Marks a missing value in the sort table, and orders after letters and digits.
const QString kMissing = QStringLiteral("~@@@");

}  // namespace

QVector<Opt_File_Row> List_Opt_File_Rows(const QString& folder, const QString& mediaMasks, const QString& optMasks) {
  QVector<Opt_File_Row> rows;
  if (folder.isEmpty()) return rows;
  // One listing serves both kinds of file.
  QStringList names;
  if (!Get_Folder_Files(folder, mediaMasks + QLatin1Char(';') + optMasks, names)) return rows;
  const File_Spec_List media(mediaMasks);
  const File_Spec_List options(optMasks);
  QStringList mediaNames;
  QStringList optNames;
  for (const QString& name : std::as_const(names)) {
    if (media.matches(name)) mediaNames << name;
    if (options.matches(name)) optNames << name;
  }

  // The options files by name, exactly and without regard to case.
  const QSet<QString> exact(optNames.cbegin(), optNames.cend());
  QHash<QString, QStringList> anyCase;
  for (const QString& name : std::as_const(optNames)) anyCase[name.toLower()] << name;

  QSet<QString> claimed;
  for (const QString& name : std::as_const(mediaNames)) {
    const QString wanted = name + QStringLiteral(".opt");
    QString optName;
    if (exact.contains(wanted))
      optName = wanted;
    else
      optName = Pick_Name_Any_Case(wanted, anyCase.value(wanted.toLower()));
    if (!optName.isEmpty()) claimed.insert(optName);
    rows.append({name, optName});
  }
  for (const QString& name : std::as_const(optNames))
    if (!claimed.contains(name)) rows.append({QString(), name});
  return rows;
}

void MergeSort2(QVector<QStringList>& table, int keyColumn) {
  std::stable_sort(table.begin(), table.end(), [keyColumn](const QStringList& a, const QStringList& b) {
    return a.value(keyColumn) < b.value(keyColumn);
  });
}

QVector<QStringList> Sorted_List_Rows(const QVector<Opt_File_Row>& rows) {
  QVector<QStringList> table;
  table.reserve(rows.size());
  for (const Opt_File_Row& r : rows) {
    const QString column2 = r.Opt_Name.isEmpty() ? kMissing : r.Opt_Name;
    const QString column1 = r.Media_Name.isEmpty() ? r.Opt_Name + kMissing : r.Media_Name;
    table.append({column1, column2});
  }
  // By the options-file column first, then (stable) by the first column: the
  // order is by the first column, ties by the second.
  MergeSort2(table, 1);
  MergeSort2(table, 0);
  for (QStringList& row : table) {
    if (row[0].endsWith(kMissing)) row[0].clear();
    if (row[1] == kMissing) row[1].clear();
  }
  if (table.isEmpty()) table.append({QString(), QString()});
  return table;
}

void Load_lvw_Files() {
  forms::windows().frm_OptionsFiles.lvw_Files->setRows(Sorted_List_Rows(trackopts().fileRows));
}

void Select_lvw_Files() {
  forms::ListControl& list = *forms::windows().frm_OptionsFiles.lvw_Files;
  list.setSelected(0, false);
  for (int position : std::as_const(trackopts().savedPositions))
    if (position >= 1 && position <= list.listCount()) list.setSelected(position - 1, true);
}

void Build_File_List(bool selectAfterwards) {
  forms::frm_OptionsFilesModel& form = forms::windows().frm_OptionsFiles;
  TrackOptionsState& t = trackopts();
  // The capture goes first: the listing lets events through, and an Apply
  // clicked meanwhile must not act on rows of an earlier listing.
  if (!selectAfterwards) {
    t.capturedRows.clear();
    t.savedPositions.clear();
    t.capturedCount = 0;
  }
  if (foundation().g_OptEditSettings.Folder.isEmpty()) {
    form.lvw_Files->setRows({});
    t.fileRows.clear();
  } else {
    t.fileRows = List_Opt_File_Rows(t.g_OptEditFolder, t.g_OptEditMediaPatterns, t.g_OptEditOptPatterns);
    const int column = form.lvw_Files->width() / 2 - roundTwips(pxX(3));
    form.lvw_Files->setColumnWidth(0, column);
    form.lvw_Files->setColumnWidth(1, column);
    Load_lvw_Files();
    if (selectAfterwards) Select_lvw_Files();
  }
}

}  // namespace ostrevin::trackoptions

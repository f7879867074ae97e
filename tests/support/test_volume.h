#pragma once
// A small tmpfs (or a ramfs) of a test's own, mounted in a mount namespace of the test
// program's own, so that the volume goes with the program also when an alarm
// ends it. The test needs the right to mount one; where that is refused the
// test is skipped with the reason.

#include <QString>

namespace ostrevin::test {

// Mounts a tmpfs of that size ("1m", "4m", ...) at volume (made here). ""
// when it is mounted, else why not.
QString Mount_Test_Volume(const QString& volume, const char* size = "1m");
// Mounts a ramfs at volume (made here): a volume without fallocate, of no
// fixed size, as ramfs is. "" when it is mounted, else why not. Unmounted as
// the tmpfs is.
QString Mount_Test_Ramfs(const QString& volume);
void Unmount_Test_Volume(const QString& volume);

// Mounts an overlay (as live systems and containers have) at merged (made
// here): lower is its lower layer, as it stands; the upper and work folders
// lie on a tmpfs of the test's own mounted at scratch. "" when it is
// mounted, else why not. Unmount merged, then scratch.
QString Mount_Test_Overlay(const QString& lower, const QString& scratch, const QString& merged);

// Fills the volume's free space with the file at path; true when the volume
// is full (a further write fails with "No space left on device").
bool Fill_Test_Volume(const QString& path);

}  // namespace ostrevin::test

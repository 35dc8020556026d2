// Where a user's catalogue lives: Kelpo.db, its photographs in Pictures/ and backups/ together.
#pragma once

#include <QString>

namespace kelpo::recipes {

// The catalogue folder, with its trailing separator: the executable's folder when Kelpo.db
// lies there (a build tree, an unpacked folder), else $XDG_DATA_HOME/kelpo (by default
// ~/.local/share/kelpo). Recipe photographs are resolved against it.
QString catalogueFolder();
// The same rule for programs that lie in `programFolder`.
QString catalogueFolderBeside(const QString& programFolder);

// The catalogue file of that folder.
QString catalogueFile();

// The read-only sample an installed Kelpo brings (Kelpo.db and Pictures/), with its trailing
// separator, or an empty text when there is none: share/kelpo/sample beside the programs'
// bin folder, or kelpo/sample in one of the system's data folders.
QString bundledSampleFolder();

// Makes sure `folder` holds a catalogue: a folder without Kelpo.db gets a writable copy of the
// bundled sample (and of its photographs unless it has a Pictures folder already). A user's
// own catalogue is never replaced. Returns whether a catalogue is there afterwards.
bool prepareCatalogueFolder(const QString& folder, const QString& sample = bundledSampleFolder());

}  // namespace kelpo::recipes

// The recipe store's contract: connection settings, statement texts and the picture path rule.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kelpo::recipes {

// The database is a plain SQLite file; a SQLite file has no database password.
inline constexpr const char* kConnectionString =
    "Provider=SQLite;Data Source=Kelpo.db;Persist Security Info=False";
// The catalogue file of a catalogue folder (with its trailing separator).
inline constexpr const char* kCatalogueFile = "Kelpo.db";
// The connection string of the catalogue in `folder`, the file name quoted so a folder
// holding ';' or quotes is still one name.
QString connectionStringFor(const QString& folder);

// Statement texts. Values go in as bound parameters at the `?` marks, so a value holding a
// double quote or spelling a column name (菜谱, 类别) is still just a value. Names and
// categories are compared as text: a value another program stored as a BLOB or a number is
// shown in the tree as text and must be found again by that text.
inline constexpr const char* kAllRecipes = "select * from 饮食";
inline constexpr const char* kDistinctCategories = "SELECT  distinct 类别 FROM 饮食";
inline constexpr const char* kRecipesOfCategory = "select  *  from 饮食 where cast(类别 as text)=?";
inline constexpr const char* kOneRecipe =
    "select  *  from 饮食 where cast(菜谱 as text)=?and cast(类别 as text)=?";
inline constexpr const char* kAddCategories = "select distinct 类别 from 饮食";
inline constexpr const char* kTableForAppend = "SELECT  * FROM 饮食";
inline constexpr const char* kRecipeByName = "select * from 饮食 where cast(菜谱 as text)=?";
inline constexpr const char* kChosenResult = "select  *  from 饮食 where cast(菜谱 as text)=?";

// The recipes of a cookbook: those of `categoryCount` categories bound at the `?` marks (all
// recipes when 0), grouped by category, a category where its first recipe stands in the
// catalogue, and in the catalogue's order within it.
QString cookbookRecipes(int categoryCount);

// The longest 图片 value the add window stores, in GB18030 bytes.
inline constexpr int kPicturePathLimit = 40;

// The file shown for a stored 图片 value: the program folder followed directly by the value.
// Stored values use backslashes; a value starting with one gives a doubled separator, which
// names the same file and is written single.
QString picturePathForDisplay(const QString& programFolder, const QString& storedValue);

// The photograph of a recipe row as the windows show it. A recipe without a picture (an empty
// or null value) shows the placeholder; no recipe at all (an empty `recipeName` and value)
// raises PictureError saying so; a file that cannot be loaded raises the picture layer's error.
// `shownAtLeast`: the size it is shown at (see loadPicture).
QImage recipePhotograph(const QString& programFolder, const QString& storedValue,
                        const QString& recipeName, QSize shownAtLeast = QSize());

// The 图片 value stored for a chosen file: its full path from the last byte of the program
// folder on (so a file below the folder gives "\Pictures\..."), with backslashes, at most
// 40 GB18030 bytes. A cut never splits a character. Files outside the folder are cut the
// same way and will not resolve.
QString storedPicturePath(const QString& programFolder, const QString& chosenFile);

// The 图片 value the add window stores for `chosenFile`. A file whose value by the rule above
// names it again is stored so. Any other file (outside the program folder, or too deep for 40
// bytes) would leave a value that names nothing: it is copied into Pictures/<category>/ under
// a name that fits the 40 bytes uncut, never over an existing file (the same picture already
// there is reused), and the copy's value is stored. A failed copy raises Error. `copied` (when
// given) tells whether a new file was made, which a caller whose write fails removes again.
QString pictureForRecipe(const QString& programFolder, const QString& category,
                         const QString& chosenFile, bool* copied = nullptr);

// Multi-line values are stored with CR LF between lines; the edit boxes use LF.
QString fromStoredLines(const QString& stored);
QString toStoredLines(const QString& boxText);

// The 200 x 150 photograph shown before any recipe is chosen.
QImage placeholderPhotograph();

}  // namespace kelpo::recipes

#pragma once

#include <QString>

class QSqlDatabase;

// The layout of the history file: addresses, their visits and two word
// indexes (one by word starts, one by three-letter pieces for matches inside
// words). A file of the first layout (one table of visits with their
// addresses and titles) or of the second (without the rank index, and with
// page texts indexed by whole words only) is brought to this one in a single
// transaction, so a migration that fails leaves the file as it was.
namespace historyschema {

constexpr int VERSION = 3;

// Creates the tables of an empty file or migrates an older one; on failure
// `error` says why and nothing is changed.
bool prepare(QSqlDatabase &db, QString *error);

// Makes the word indexes anew and empty (dropping them leaves no word of a
// cleared history in the file's free pages, which secure_delete zeroes).
bool recreateWordIndexes(QSqlDatabase &db, QString *error);

} // namespace historyschema

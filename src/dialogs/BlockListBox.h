#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// The list boxes of the ad-block dialog: one row per entry, kept in
// alphabetical order without regard to case, duplicates allowed, one
// selected row at a time. Entries that differ only in case keep the order in
// which they arrived.
class TBlockListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int ITEM_HEIGHT = 24;

    explicit TBlockListBox(QWidget *parent = nullptr);

    // Replaces all rows.
    void setEntries(const QStringList &entries);
    // Inserts one entry at its sorted place; returns its row.
    int addEntry(const QString &entry);
    // All rows, top to bottom.
    QStringList entries() const;

    // The ordering the box keeps.
    static bool lessThan(const QString &a, const QString &b);
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// What the user answered when a site asked for something it may only do with
// leave: show notifications, know the location, use the camera or the
// microphone, lock the mouse pointer, start several downloads on its own.
enum class SiteFeature {
    Notifications,
    Location,
    Camera,
    Microphone,
    MouseLock,
    AutomaticDownloads,
};

enum class SiteAnswer { Ask, Allow, Block };

// The key a feature has in the file ("notifications", "camera", ...).
QString siteFeatureKey(SiteFeature feature);
std::optional<SiteFeature> siteFeatureFromKey(const QString &key);

// The answers by site and feature key, as the file holds them. Keys and
// answers this version does not know are kept as they are, so a newer
// browser's entries survive an older one writing the file.
using SitePermissionTable = QMap<QString, QMap<QString, QString>>;

// The file: one JSON object, {"version": 1, "sites": {origin: {feature:
// "allow" | "block"}}}. Reading refuses anything else with a clear text.
QByteArray sitePermissionsFileText(const SitePermissionTable &table);
std::optional<SitePermissionTable> readSitePermissionsFileText(const QByteArray &text,
                                                               QString *error);

// The remembered answers. With a path they live in that file, which every
// change replaces atomically; without one they last only for the run (the
// answers of private tabs).
class SitePermissionStore
{
public:
    explicit SitePermissionStore(QString path = QString());

    // Reads the file; a missing file means no answers. A file that cannot be
    // read or is damaged leaves no answers and an error text; it is kept
    // beside the new one, named with ".damaged", before the first write.
    bool load(QString *error = nullptr);
    QString path() const { return m_path; }

    SiteAnswer answer(const QString &origin, SiteFeature feature) const;
    // Each returns false with the system's text when the file refuses the
    // write; the answer holds for the run all the same.
    bool setAnswer(const QString &origin, SiteFeature feature, SiteAnswer answer,
                   QString *error = nullptr);
    bool forgetSite(const QString &origin, QString *error = nullptr);
    bool forgetAll(QString *error = nullptr);

    QStringList sites() const { return m_table.keys(); }
    bool isEmpty() const { return m_table.isEmpty(); }

private:
    bool save(QString *error);

    QString m_path;
    SitePermissionTable m_table;
    bool m_keepDamaged = false;
};

// What the bar under the tool bar says: "<site> wants to use your camera and
// microphone." The site is shown as given; the bar shows it as plain text.
QString sitePermissionQuestionText(const QString &site, const QList<SiteFeature> &features);

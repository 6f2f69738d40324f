#include "blocking/ListPreparation.h"

#include <QDateTime>
#include <QFileInfo>

#include <future>
#include <malloc.h>
#include <mutex>

namespace {

// What identifies a version of a file well enough to notice a rewrite.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed; // also moves when a file is renamed over this one

    static FileStamp of(const QString &path)
    {
        QFileInfo info(path);
        FileStamp stamp;
        stamp.exists = info.exists();
        if (stamp.exists) {
            stamp.size = info.size();
            stamp.modified = info.lastModified();
            stamp.changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
        }
        return stamp;
    }
    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified
               && changed == other.changed;
    }
};

struct Preparation
{
    QString path;
    FileStamp stamp;
    std::future<PreparedList> result;
};

std::mutex &guard()
{
    static std::mutex m;
    return m;
}

std::optional<Preparation> &pending()
{
    static std::optional<Preparation> p;
    return p;
}

} // namespace

PreparedList prepareList(const QString &path)
{
    PreparedList prepared;
    prepared.read = readListFile(path);
    if (prepared.read.status == ListFileRead::Status::Loaded)
        prepared.list.emplace(prepared.read.entries);
    return prepared;
}

void startPreparingList(const QString &path)
{
    std::lock_guard lock(guard());
    Preparation preparation;
    preparation.path = path;
    // Taken before the thread reads, so a rewrite during the read shows too.
    preparation.stamp = FileStamp::of(path);
    preparation.result = std::async(std::launch::async, prepareList, path);
    pending() = std::move(preparation);
}

std::optional<PreparedList> takePreparedList(const QString &path)
{
    std::optional<Preparation> taken;
    {
        std::lock_guard lock(guard());
        if (!pending() || pending()->path != path)
            return std::nullopt;
        taken = std::move(pending());
        pending().reset();
    }
    PreparedList prepared = taken->result.get();
    // Building the matcher leaves the preparing thread's heap full of freed
    // temporaries (the decoded file, the sorted upper-cased copy); give
    // those pages back instead of keeping them resident for the whole run.
    malloc_trim(0);
    if (!(FileStamp::of(path) == taken->stamp))
        return std::nullopt;
    return prepared;
}

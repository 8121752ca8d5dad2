/*
 * Holds the process-wide deque of filter records, which starts with two decoder sentinels. It also
 * creates filters from a record: for private records the private library's factory is tried first,
 * and the class registry after it.
 */
#include "FilterRecs.h"

#include "media/PrivateFactories.h"
#include "platform/graph/ClassRegistry.h"

TFilterRecs::TFilterRecs()
{
    records_.push_back({GUID_NULL, QStringLiteral("No Video Decoder"), false});
    noVideoDecoder_ = &records_.back();
    records_.push_back({GUID_NULL, QStringLiteral("No Audio Decoder"), false});
    noAudioDecoder_ = &records_.back();
}

TFilterRec *TFilterRecs::FindOrAdd(const Guid &classId, const QString &name, bool isPrivate)
{
    // Searching from the back returns the newest equal record. Appending to a deque keeps earlier
    // pointers valid.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->ClassId == classId && it->Name == name && it->IsPrivate == isPrivate)
            return &*it;
    records_.push_back({classId, name, isPrivate});
    return &records_.back();
}

TFilterRecs &FilterRecs()
{
    static TFilterRecs records;
    return records;
}

bool MadeByPrivateLibrary(const TFilterRec &record)
{
    if (!record.IsPrivate)
        return false;
    const PrivateFactory *factory = PrivateFactories().Find(record.ClassId);
    return factory && factory->HasFactory();
}

FilterPtr CreateFilter(const TFilterRec &record, ClassRegistry &registry)
{
    FilterPtr filter;
    // A failed private factory leaves the filter empty, so the registry below still gets a try.
    if (MadeByPrivateLibrary(record) &&
        FAILED(PrivateFactories().Find(record.ClassId)->CreateInstance(filter)))
        filter.reset();
    if (!filter && FAILED(registry.CreateInstance(record.ClassId, filter)))
        filter.reset();
    return filter;
}

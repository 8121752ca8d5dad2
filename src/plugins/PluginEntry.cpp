// The entry point every private decoder library exports: a class factory for each of the
// classes the library lists in PluginClasses().
#include "PluginEntry.h"

namespace
{

class PluginFactory : public ClassFactory
{
  public:
    explicit PluginFactory(const PluginClass &made) : made_(made) {}
    HRESULT CreateInstance(std::shared_ptr<Filter> &filter) override
    {
        filter = made_.Make();
        return filter ? S_OK : E_OUTOFMEMORY;
    }

  private:
    const PluginClass &made_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT
DllGetClassObject(const Guid *classId, const Guid *interfaceId, void **object)
{
    if (!classId || !interfaceId || !object)
        return E_POINTER;
    *object = nullptr;
    if (*interfaceId != IID_IClassFactory)
        return CLASS_E_CLASSNOTAVAILABLE;
    for (const PluginClass &made : PluginClasses()) {
        if (made.ClassId == *classId) {
            *object = static_cast<ClassFactory *>(new PluginFactory(made));
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

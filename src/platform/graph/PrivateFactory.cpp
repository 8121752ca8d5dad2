/*
 * Loads a plugin library with dlopen, gets a class factory from its exported DllGetClassObject,
 * and wraps each filter the factory makes so that the filter holds the library open. Load always
 * returns an object: a load that fails partway leaves failure_ holding the reason, and library_
 * stays set once dlopen succeeded. The Library object is shared by the PrivateFactory and every
 * filter it made, and dlclose runs when the last of them goes.
 */
#include "PrivateFactory.h"

#include <dlfcn.h>

// A loaded library, unloaded when the last factory or filter made from it goes.
struct PrivateFactory::Library {
    // Owned only through a shared_ptr, so it is closed exactly once, by whichever owner is
    // released last.
    void *handle;
    explicit Library(void *h) : handle(h) {}
    ~Library() { dlclose(handle); }
};

PrivateFactory::PrivateFactory(const Guid &classId) : classId_(classId) {}

PrivateFactory::~PrivateFactory() = default;

std::unique_ptr<PrivateFactory> PrivateFactory::Load(const std::string &libraryPath, const Guid &classId)
{
    std::unique_ptr<PrivateFactory> factory(new PrivateFactory(classId));
    void *handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        // dlerror can return null, so a fixed text stands in as the reason.
        factory->failure_ = error ? error : "cannot be loaded";
        return factory;
    }
    // Set before the entry lookup, so HasLibrary() is true even when the symbol or the factory is
    // missing.
    factory->library_ = std::make_shared<Library>(handle);
    auto entry = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    if (!entry) {
        factory->failure_ = libraryPath + ": no entry point DllGetClassObject";
        return factory;
    }
    void *object = nullptr;
    // The class id and IID_IClassFactory go in, and on success the library writes a factory
    // pointer to object.
    const HRESULT hr = entry(&classId, &IID_IClassFactory, &object);
    if (SUCCEEDED(hr) && object)
        factory->factory_.reset(static_cast<ClassFactory *>(object));
    else
        factory->failure_ =
            libraryPath + ": no class factory for " + classId.ToString() + " (" + ResultText(hr) + ")";
    return factory;
}

HRESULT PrivateFactory::CreateInstance(std::shared_ptr<Filter> &filter)
{
    if (!factory_)
        return E_FAIL;
    std::shared_ptr<Filter> made;
    const HRESULT hr = factory_->CreateInstance(made);
    // A success code that comes with no filter still counts as failure and gives E_FAIL.
    if (FAILED(hr) || !made)
        return FAILED(hr) ? hr : E_FAIL;
    // The filter's code lives in the library: the filter keeps the library loaded.
    filter =
        std::shared_ptr<Filter>(made.get(), [made, library = library_](Filter *) mutable { made.reset(); });
    return S_OK;
}

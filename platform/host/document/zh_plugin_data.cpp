// Stand-in only: the registry of plug-in data providers.
#include "platform/host/document/zh_plugin_data.h"

#include <algorithm>

namespace zh {

namespace {

std::vector<DocumentDataProvider*>& Providers()
{
    // Never destroyed: a provider that is itself a static object unregisters
    // in its destructor, which may run after this list's would have.
    static auto* providers = new std::vector<DocumentDataProvider*>();
    return *providers;
}

}  // namespace

DocumentDataProvider::~DocumentDataProvider()
{
    UnregisterDocumentDataProvider(*this);
}

bool RegisterDocumentDataProvider(DocumentDataProvider& provider)
{
    auto& list = Providers();
    if (std::find(list.begin(), list.end(), &provider) != list.end()) return true;
    if (FindDocumentDataProvider(provider.PlugInID())) return false;
    list.push_back(&provider);
    return true;
}

void UnregisterDocumentDataProvider(DocumentDataProvider& provider)
{
    auto& list = Providers();
    list.erase(std::remove(list.begin(), list.end(), &provider), list.end());
}

const std::vector<DocumentDataProvider*>& DocumentDataProviders()
{
    return Providers();
}

DocumentDataProvider* FindDocumentDataProvider(const ON_UUID& plugin_id)
{
    for (DocumentDataProvider* p : Providers()) {
        if (p->PlugInID() == plugin_id) return p;
    }
    return nullptr;
}

}  // namespace zh

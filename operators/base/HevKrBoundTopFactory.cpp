/*
 * Binds the shared factory to the caller's object where that works, and otherwise makes sure that
 * some binding exists, leaving an earlier usable one in place.
 */
#include "operators/base/HevKrBoundTopFactory.h"

#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopObjectImpl.h"

HevKrRefPtr<HevKrTopFactory> GetBoundTopFactory(const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (object != nullptr && GetTopObjectImpl(object) && factory->Bind(object, true)) return factory;
    if (!factory->IsBound() || factory->GetImpl() == nullptr) {
        HevKrTopBody empty;
        factory->Bind(&empty, true);
    }
    return factory;
}

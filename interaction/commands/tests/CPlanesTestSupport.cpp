// The construction-plane list for the controller tests.
#include "model/document/HevKrCPlanesManager.h"

namespace CPlanesTestSupport {

// Reloads the list and answers the index of the plane of that name, -1
// when none.
int ReloadAndFind(const HevKrWString& name) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    planes.Reload();
    for (int i = 0; i < planes.GetPlaneCount(); ++i) {
        if (planes.GetName(i) == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace CPlanesTestSupport

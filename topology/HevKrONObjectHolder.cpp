#include "topology/HevKrONObjectHolder.h"

#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include "framework/HevKrBlockPool.h"

#include <algorithm>

void ONObjectHolder::AddDependent(ONObjectHolder* dependent) {
    if (dependent == nullptr) {
        return;
    }
    dependents.push_back(dependent);
    ++dependent->count;
}

void InitONObjectHolder(ONObjectHolder* holder, ON_Object* object, bool notOwned) {
    if (holder == nullptr) {
        return;
    }
    holder->object = object;
    holder->count = 1;
    holder->notOwned = notOwned ? 1 : 0;
    holder->dependents.clear();
}

namespace {

// Holder nodes are made and freed by the thousand (a polyline per comb
// tooth): they come from a free list of nodes, not from the heap one by one.
struct HolderNodes;
using HolderPool = HevKrBlockPool<sizeof(ONObjectHolder), HolderNodes>;

ONObjectHolder* AllocateHolderNode() { return new (HolderPool::Allocate()) ONObjectHolder; }

void FreeHolderNode(ONObjectHolder* holder) {
    holder->~ONObjectHolder();
    HolderPool::Free(holder);
}

// Deletes the held object when owned and hands the dependents, in order, to
// the work stack (pushed reversed so that they are released first to last).
void DropObjectAndQueueDependents(ONObjectHolder* holder, std::vector<ONObjectHolder*>& pending) {
    if (holder->notOwned == 0 && holder->object != nullptr) {
        delete holder->object;
    }
    holder->object = nullptr;
    for (auto it = holder->dependents.rbegin(); it != holder->dependents.rend(); ++it) {
        pending.push_back(*it);
    }
    std::vector<ONObjectHolder*>().swap(holder->dependents);
}

} // namespace

void DestroyONObjectHolder(ONObjectHolder* holder) {
    if (holder == nullptr) {
        return;
    }
    // Dependents are released depth first in their order, as a recursive
    // release would, but on an explicit stack: a long chain of holders each
    // depending on the next must not exhaust the call stack.
    std::vector<ONObjectHolder*> pending;
    DropObjectAndQueueDependents(holder, pending);
    while (!pending.empty()) {
        ONObjectHolder* dependent = pending.back();
        pending.pop_back();
        if (--dependent->count == 0) {
            DropObjectAndQueueDependents(dependent, pending);
            FreeHolderNode(dependent);
        }
    }
}

ONObjectHolder* NewONObjectHolder(ON_Object* object, bool notOwned) {
    ONObjectHolder* holder = AllocateHolderNode();
    InitONObjectHolder(holder, object, notOwned);
    return holder;
}

void ReleaseONObjectHolder(ONObjectHolder* holder) {
    if (holder == nullptr) {
        return;
    }
    if (--holder->count != 0) {
        return;
    }
    // Most holders (a polyline of a comb, a curve of a result) have no
    // dependents: their object goes, and the node, with no work stack.
    if (holder->dependents.empty()) {
        if (holder->notOwned == 0 && holder->object != nullptr) {
            delete holder->object;
        }
        holder->object = nullptr;
        if (holder->dependents.empty()) {
            FreeHolderNode(holder);
            return;
        }
    }
    // (The object, when already gone above, is not deleted again.)
    DestroyONObjectHolder(holder);
    FreeHolderNode(holder);
}

GeometryRef<ON_CurveOnSurface> MakeCurveOnSurfaceRef(ON_Curve* curve2d, ON_Curve* curve3d, ON_Surface* surface) {
    return GeometryRef<ON_CurveOnSurface>::Owning(new ON_CurveOnSurface(curve2d, curve3d, surface));
}

GeometryRef<ON_PolyCurve> MakePolyCurveRef(int capacity) {
    return GeometryRef<ON_PolyCurve>::Owning(new ON_PolyCurve(std::max(capacity, 0)));
}

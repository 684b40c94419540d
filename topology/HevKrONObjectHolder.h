// Shared, counted references to host (openNURBS) objects.
//
// Every piece of code that keeps host geometry holds it through a
// GeometryRef<T>: a typed pointer to the object (or to a sub-object of it,
// such as a face of a brep or a segment of a poly curve) and the holder node
// of the whole object. The holder counts the references; the last one to go
// deletes the held object (unless the holder is marked not owned) and
// releases the holders of the objects this one refers to without owning them
// (its dependents).
//
// Counts are plain integers: holders and references belong to one thread
// (the host's user-interface thread) and are never shared across threads.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

class ON_Curve;
class ON_Surface;
class ON_CurveOnSurface;
class ON_PolyCurve;

// One heap node per held object.
struct ONObjectHolder {
    ON_Object* object = nullptr;
    std::int64_t count = 0;
    // When set the holder never deletes the object (it belongs to someone
    // else, e.g. to a brep it was added to, or is only borrowed for a call).
    std::uint8_t notOwned = 0;
    // Holders this one keeps one reference on each.
    std::vector<ONObjectHolder*> dependents;

    // Appends the dependent and adds one to its count (null is ignored).
    void AddDependent(ONObjectHolder* dependent);
    void SetNotOwned(std::uint8_t flag) { notOwned = flag; }
};

// Stores the object, count 1, the flag and no dependents.
void InitONObjectHolder(ONObjectHolder* holder, ON_Object* object, bool notOwned);
// Deletes the object when owned, then releases every dependent in order
// (those reaching zero are destroyed the same way and freed), then frees the
// dependents vector. The node itself is left to the caller.
void DestroyONObjectHolder(ONObjectHolder* holder);
// A new node (count 1) made by InitONObjectHolder.
ONObjectHolder* NewONObjectHolder(ON_Object* object, bool notOwned);
// Count minus one; at zero the holder is destroyed and its node freed.
void ReleaseONObjectHolder(ONObjectHolder* holder);
// Count plus one (null is ignored).
inline void RetainONObjectHolder(ONObjectHolder* holder) {
    if (holder != nullptr) {
        ++holder->count;
    }
}

template <class T>
class GeometryRef {
public:
    T* object = nullptr;
    ONObjectHolder* holder = nullptr;

    GeometryRef() = default;
    GeometryRef(std::nullptr_t) {}
    GeometryRef(const GeometryRef& other) : object(other.object), holder(other.holder) {
        RetainONObjectHolder(holder);
    }
    GeometryRef(GeometryRef&& other) noexcept : object(other.object), holder(other.holder) {
        other.object = nullptr;
        other.holder = nullptr;
    }
    // Upcast (e.g. GeometryRef<ON_NurbsCurve> to GeometryRef<ON_Curve>): shares the holder.
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    GeometryRef(const GeometryRef<U>& other) : object(other.object), holder(other.holder) {
        RetainONObjectHolder(holder);
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    GeometryRef(GeometryRef<U>&& other) noexcept : object(other.object), holder(other.holder) {
        other.object = nullptr;
        other.holder = nullptr;
    }
    ~GeometryRef() { Reset(); }

    GeometryRef& operator=(const GeometryRef& other) {
        if (this != &other) {
            RetainONObjectHolder(other.holder);
            Reset();
            object = other.object;
            holder = other.holder;
        }
        return *this;
    }
    GeometryRef& operator=(GeometryRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object = other.object;
            holder = other.holder;
            other.object = nullptr;
            other.holder = nullptr;
        }
        return *this;
    }

    // A reference to a new object in a new owning holder (empty for null).
    static GeometryRef Owning(T* newObject) { return Wrap(newObject, false); }
    // A reference to an object that belongs to someone else: the holder
    // never deletes it (empty for null).
    static GeometryRef NotOwned(T* borrowed) { return Wrap(borrowed, true); }
    // A reference to `part` (the object of `whole` or a sub-object of it)
    // that shares the holder of `whole` (count plus one). Empty when either
    // is empty.
    template <class U>
    static GeometryRef Share(T* part, const GeometryRef<U>& whole) {
        GeometryRef ref;
        if (part != nullptr && whole.holder != nullptr) {
            ref.object = part;
            ref.holder = whole.holder;
            RetainONObjectHolder(ref.holder);
        }
        return ref;
    }

    T* Get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    bool IsEmpty() const { return object == nullptr; }
    // The holder's count (0 for an empty reference).
    std::int64_t UseCount() const { return holder != nullptr ? holder->count : 0; }
    // Releases the reference; the reference is empty afterwards.
    void Reset() {
        ONObjectHolder* h = holder;
        object = nullptr;
        holder = nullptr;
        ReleaseONObjectHolder(h);
    }

private:
    static GeometryRef Wrap(T* obj, bool notOwned) {
        GeometryRef ref;
        if (obj != nullptr) {
            ref.object = obj;
            ref.holder = NewONObjectHolder(const_cast<std::remove_const_t<T>*>(obj), notOwned);
        }
        return ref;
    }
};

// Count minus one (at zero the holder is destroyed and freed); the reference
// is left empty.
template <class T>
void ReleaseGeometryRef(GeometryRef<T>& ref) {
    ref.Reset();
}

// T::Cast of the referenced object: on success a reference sharing the
// holder (count plus one), otherwise an empty reference (count unchanged).
// Used with ON_BrepTrim, ON_BrepVertex, ON_BrepEdge, ON_BrepFace,
// ON_PolyCurve, ON_ArcCurve, ON_LineCurve and ON_NurbsCurve.
template <class T, class U>
GeometryRef<T> CastGeometryRef(const GeometryRef<U>& ref) {
    using Plain = std::remove_const_t<T>;
    T* cast = ref.object != nullptr ? Plain::Cast(ref.object) : nullptr;
    return GeometryRef<T>::Share(cast, ref);
}

// A new ON_CurveOnSurface over the three (which it then owns) in a new
// owning holder.
GeometryRef<ON_CurveOnSurface> MakeCurveOnSurfaceRef(ON_Curve* curve2d, ON_Curve* curve3d, ON_Surface* surface);
// A new empty ON_PolyCurve with that capacity in a new owning holder.
GeometryRef<ON_PolyCurve> MakePolyCurveRef(int capacity);

// Our own stand-in for a header that Debian's OpenCASCADE 7.6.3 package omits:
// Poly_ArrayOfNodes.hxx and Poly_ArrayOfUVNodes.hxx include it, so BRep_Tool.hxx,
// BRep_Builder.hxx and Poly_Triangulation.hxx would not compile without it.
// The library was built with the real template, so objects cross between its code
// and ours: the data members must stay exactly these, in this order (data pointer,
// int stride, int size, bool owner flag), and memory is taken and given back
// through Standard::AllocateAligned/FreeAligned as the library does. A layout test
// (platform/host/algorithms/tests) reads the library's own arrays through it.
// CMake puts this folder on the include path only when the package lacks the header.
#ifndef _NCollection_AliasedArray_HeaderFile
#define _NCollection_AliasedArray_HeaderFile

#include <NCollection_DefineAlloc.hxx>
#include <Standard.hxx>
#include <Standard_DimensionMismatch.hxx>
#include <Standard_OutOfMemory.hxx>
#include <Standard_OutOfRange.hxx>
#include <Standard_RangeError.hxx>
#include <Standard_TypeMismatch.hxx>

#include <cstring>
#include <utility>

template <int MyAlignSize = 16>
class NCollection_AliasedArray {
public:
    DEFINE_STANDARD_ALLOC

    // An empty array of elements of theStride bytes.
    explicit NCollection_AliasedArray(Standard_Integer theStride)
        : myData(NULL), myStride(theStride), mySize(0), myDeletable(false)
    {
        if (theStride <= 0) throw Standard_RangeError("NCollection_AliasedArray, stride should be positive");
    }

    // An owning array of theLength elements.
    NCollection_AliasedArray(Standard_Integer theStride, Standard_Integer theLength)
        : myData(NULL), myStride(theStride), mySize(theLength), myDeletable(true)
    {
        if (theLength <= 0 || myStride <= 0)
            throw Standard_RangeError("NCollection_AliasedArray, stride or length is non-positive");
        myData = static_cast<Standard_Byte*>(Standard::AllocateAligned(SizeBytes(), MyAlignSize));
        if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
    }

    NCollection_AliasedArray(const NCollection_AliasedArray& theOther)
        : myData(NULL), myStride(theOther.myStride), mySize(theOther.mySize), myDeletable(false)
    {
        if (mySize != 0) {
            myDeletable = true;
            myData = static_cast<Standard_Byte*>(Standard::AllocateAligned(SizeBytes(), MyAlignSize));
            if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
            Assign(theOther);
        }
    }

    NCollection_AliasedArray(NCollection_AliasedArray&& theOther)
        : myData(theOther.myData), myStride(theOther.myStride), mySize(theOther.mySize),
          myDeletable(theOther.myDeletable)
    {
        theOther.myDeletable = false;
    }

    // A view of theLength elements starting at theBegin, not owned.
    template <typename Type_t>
    NCollection_AliasedArray(const Type_t& theBegin, Standard_Integer theLength)
        : myData((Standard_Byte*)&theBegin), myStride((int)sizeof(Type_t)), mySize(theLength), myDeletable(false)
    {
        if (theLength <= 0) throw Standard_RangeError("NCollection_AliasedArray, length should be positive");
    }

    Standard_Integer Stride() const { return myStride; }
    Standard_Integer Size() const { return mySize; }
    Standard_Integer Length() const { return mySize; }
    Standard_Boolean IsEmpty() const { return mySize == 0; }
    Standard_Integer Lower() const { return 0; }
    Standard_Integer Upper() const { return mySize - 1; }
    Standard_Boolean IsDeletable() const { return myDeletable; }
    Standard_Boolean IsAllocated() const { return myDeletable; }
    Standard_Size SizeBytes() const { return size_t(myStride) * size_t(mySize); }

    // Copies the elements of an array of the same size and stride.
    NCollection_AliasedArray& Assign(const NCollection_AliasedArray& theOther)
    {
        if (&theOther != this) {
            if (myStride != theOther.myStride || theOther.SizeBytes() != SizeBytes())
                throw Standard_DimensionMismatch("NCollection_AliasedArray::Assign(), arrays have different size");
            if (myData != NULL) std::memcpy(myData, theOther.myData, SizeBytes());
        }
        return *this;
    }

    NCollection_AliasedArray& Move(NCollection_AliasedArray& theOther)
    {
        if (&theOther != this) {
            if (myDeletable) Standard::FreeAligned(myData);
            myStride = theOther.myStride;
            mySize = theOther.mySize;
            myDeletable = theOther.myDeletable;
            myData = theOther.myData;
            theOther.myDeletable = false;
        }
        return *this;
    }

    NCollection_AliasedArray& operator=(const NCollection_AliasedArray& theOther) { return Assign(theOther); }
    NCollection_AliasedArray& operator=(NCollection_AliasedArray&& theOther) { return Move(theOther); }

    // Resizes to theLength elements, keeping the first ones when theToCopyData.
    void Resize(Standard_Integer theLength, Standard_Boolean theToCopyData)
    {
        if (theLength <= 0) throw Standard_RangeError("NCollection_AliasedArray::Resize, length should be positive");
        if (mySize == theLength && myDeletable) return;
        const Standard_Integer anOldLen = mySize;
        const Standard_Byte* anOldData = myData;
        mySize = theLength;
        if (!theToCopyData && myDeletable) Standard::FreeAligned(myData);
        myData = static_cast<Standard_Byte*>(Standard::AllocateAligned(SizeBytes(), MyAlignSize));
        if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
        if (!theToCopyData) {
            myDeletable = true;
            return;
        }
        const size_t aLenCopy = size_t(anOldLen < theLength ? anOldLen : theLength) * size_t(myStride);
        if (anOldData != NULL) std::memcpy(myData, anOldData, aLenCopy);
        if (myDeletable) Standard::FreeAligned(const_cast<Standard_Byte*>(anOldData));
        myDeletable = true;
    }

    ~NCollection_AliasedArray()
    {
        if (myDeletable) Standard::FreeAligned(myData);
    }

    const Standard_Byte* value(Standard_Integer theIndex) const
    {
        Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize, "NCollection_AliasedArray::value(), out of range index");
        return myData + size_t(myStride) * size_t(theIndex);
    }

    Standard_Byte* changeValue(Standard_Integer theIndex)
    {
        Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize, "NCollection_AliasedArray::changeValue(), out of range index");
        return myData + size_t(myStride) * size_t(theIndex);
    }

    void Init(const Standard_Byte* theValue)
    {
        for (Standard_Integer i = 0; i < mySize; ++i) std::memcpy(changeValue(i), theValue, myStride);
    }

    template <typename Type_t>
    const Type_t& Value(Standard_Integer theIndex) const
    {
        Standard_TypeMismatch_Raise_if(size_t(myStride) != sizeof(Type_t), "NCollection_AliasedArray::Value(), wrong type");
        return *reinterpret_cast<const Type_t*>(value(theIndex));
    }

    template <typename Type_t>
    void Value(Standard_Integer theIndex, Type_t& theValue) const
    {
        theValue = Value<Type_t>(theIndex);
    }

    template <typename Type_t>
    Type_t& ChangeValue(Standard_Integer theIndex)
    {
        Standard_TypeMismatch_Raise_if(size_t(myStride) != sizeof(Type_t), "NCollection_AliasedArray::ChangeValue(), wrong type");
        return *reinterpret_cast<Type_t*>(changeValue(theIndex));
    }

    template <typename Type_t>
    void SetValue(Standard_Integer theIndex, const Type_t& theValue)
    {
        ChangeValue<Type_t>(theIndex) = theValue;
    }

    template <typename Type_t>
    const Type_t& First() const { return Value<Type_t>(0); }
    template <typename Type_t>
    const Type_t& Last() const { return Value<Type_t>(mySize - 1); }

    const Standard_Byte* Data() const { return myData; }
    Standard_Byte* ChangeData() { return myData; }

protected:
    Standard_Byte* myData;
    Standard_Integer myStride;
    Standard_Integer mySize;
    Standard_Boolean myDeletable;
};

#endif

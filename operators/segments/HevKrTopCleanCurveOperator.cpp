/*
 * Holds one implementation object, made in the constructor, and passes the setters, the run and
 * the result request on to it through GetImplementation. When that object is missing, these calls
 * do nothing, so an operator that was only half built can still be driven. CleanEdgeChain at the
 * end shows the call order: create, set input and parameters, execute, then fetch the result.
 */
#include "operators/segments/HevKrTopCleanCurveOperator.h"

#include <new>

#include "operators/profile/HevKrTopCleanCurveOperatorImpl.h"

HevKrTopCleanCurveOperator::HevKrTopCleanCurveOperator(HevKrConfig* config) : m_config(config) {
    HevKrRefPtr<HevKrTopCleanCurveOperatorImpl> implementation = MakeTopCleanCurveOperatorImpl(config);
    if (implementation) {
        // The counted pointer itself lives on the heap, so two things can fail: making the
        // implementation and this allocation. Either failure leaves m_implementation empty, and no
        // exception comes from this allocation.
        m_implementation.reset(new (std::nothrow) HevKrRefPtr<HevKrTopCleanCurveOperatorImpl>(implementation));
    }
}

HevKrTopCleanCurveOperator::~HevKrTopCleanCurveOperator() {
    // The order matters: members are destroyed in reverse order of declaration, which would drop
    // m_config first. The explicit resets let go of the implementation while the configuration is
    // still held.
    m_implementation.reset();
    m_config.Reset();
}

HevKrTopCleanCurveOperatorImpl* HevKrTopCleanCurveOperator::GetImplementation() const {
    // The pointer is borrowed; the operator keeps its reference.
    return m_implementation ? m_implementation->Get() : nullptr;
}

bool HevKrTopCleanCurveOperator::Execute() {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->Run();
    }
    return false;
}

void HevKrTopCleanCurveOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->GetResult(result);
    }
}

void HevKrTopCleanCurveOperator::SetInput(HevKrTopObject* object, HevKrJournal* journal) {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->SetInputData(object, journal);
    }
}

void HevKrTopCleanCurveOperator::SetSecondTolerance(double value) {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->SetSecondTolerance(value);
    }
}

void HevKrTopCleanCurveOperator::SetMode(int mode) {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->SetMode(mode);
    }
}

void HevKrTopCleanCurveOperator::SetTolerance(double value) {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->SetTolerance(value);
    }
}

void HevKrTopCleanCurveOperator::ReservedOperation1() {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->ReservedOperation1();
    }
}

void HevKrTopCleanCurveOperator::ReservedOperation2() {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->ReservedOperation2();
    }
}

void HevKrTopCleanCurveOperator::ReservedOperation3() {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->ReservedOperation3();
    }
}

void HevKrTopCleanCurveOperator::ReservedOperation4() {
    if (HevKrTopCleanCurveOperatorImpl* impl = GetImplementation()) {
        impl->ReservedOperation4();
    }
}

HevKrRefPtr<HevKrTopCleanCurveOperator>& CreateTopCleanCurveOperator(HevKrRefPtr<HevKrTopCleanCurveOperator>& result,
                                                                     HevKrConfig* config) {
    // Adopt takes over the reference the new object starts with. A failed allocation leaves
    // `result` null, which callers must check.
    result = HevKrRefPtr<HevKrTopCleanCurveOperator>::Adopt(new (std::nothrow) HevKrTopCleanCurveOperator(config));
    return result;
}

HevKrRefPtr<HevKrTopObject> CleanEdgeChain(HevKrConfig* config, HevKrTopObject* chain, HevKrJournal* journal,
                                           double tolerance) {
    HevKrRefPtr<HevKrTopObject> cleaned;
    HevKrRefPtr<HevKrTopCleanCurveOperator> cleaner;
    CreateTopCleanCurveOperator(cleaner, config);
    if (!cleaner || chain == nullptr) {
        return cleaned;
    }
    cleaner->SetInput(chain, journal);
    cleaner->SetMode(1);
    cleaner->SetTolerance(tolerance);
    // The return value is ignored because it is false even after a run; only `cleaned` tells
    // whether there is a result.
    cleaner->Execute();
    cleaner->GetResult(cleaned);
    return cleaned;
}

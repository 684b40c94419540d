/*
 * Checks an operator base class through a small subclass that adds two integers, and an exception
 * base class through an empty derived type. The operator tests cover the status, the shared result
 * and destruction with the last holder.
 */
#include "framework/HevKrException.h"
#include "framework/HevKrOperator.h"

#include <gtest/gtest.h>

namespace {

// Kept outside the object because it is read after the object is gone. The test that reads it
// resets it first, since other operators set it too.
bool g_operatorDestroyed = false;

class SumOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(SumOperator, HevKrOperator)
public:
    SumOperator(int a, int b) : m_a(a), m_b(b) {}
    ~SumOperator() override { g_operatorDestroyed = true; }
    bool Execute() override {
        m_result = m_a + m_b;
        return true;
    }
    int Result() const { return m_result; }

private:
    int m_a, m_b, m_result = 0;
};

class DerivedException : public HevKrException {};

}  // namespace

TEST(Operator, BaseStatusIsZeroBeforeAndAfterExecute) {
    auto op = HevKrMakeRef<SumOperator>(2, 3);
    EXPECT_EQ(op->GetStatus(), 0);
    EXPECT_TRUE(op->Execute());
    EXPECT_EQ(op->GetStatus(), 0);
    EXPECT_TRUE(HevKrIsA<HevKrOperator>(op.Get()));
}

TEST(Operator, SharedBetweenHoldersAndDestroyedWithTheLast) {
    g_operatorDestroyed = false;
    HevKrRefPtr<SumOperator> first = HevKrMakeRef<SumOperator>(4, 5);
    // This holder has the base type, so the last release below destroys the object through the
    // base class.
    HevKrRefPtr<HevKrOperator> second(first);
    second->Execute();
    EXPECT_EQ(first->Result(), 9);
    first.Reset();
    EXPECT_FALSE(g_operatorDestroyed);
    second.Reset();
    EXPECT_TRUE(g_operatorDestroyed);
}

TEST(Exception, DerivedExceptionIsCaughtAsTheBase) {
    bool caught = false;
    try {
        throw DerivedException();
    } catch (const HevKrException&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

/*
 * Exercises the class-descriptor checks and the reference count of HevKrBaseUnknown, together with
 * the holders of HevKrRefPtr. A small class tree feeds both the IsA checks and the conversions
 * between holders. Animal's destructor counts into one global, so a test that reads the count sets
 * it to zero first.
 */
#include "framework/HevKrBaseUnknown.h"

#include <gtest/gtest.h>

namespace {

int g_destroyed = 0;

class Animal : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(Animal, HevKrBaseUnknown)
    ~Animal() override { ++g_destroyed; }
};

class Dog : public Animal {
    HEVKR_DECLARE_CLASS(Dog, Animal)
};

class Cat : public Animal {
    HEVKR_DECLARE_CLASS(Cat, Animal)
};

// Inherits its identity from Dog.
class Puppy : public Dog {};

}  // namespace

TEST(BaseUnknown, IsAWalksTheClassChain) {
    Dog dog;
    EXPECT_TRUE(dog.IsA(Dog::StaticTypeDescriptor()));
    EXPECT_TRUE(dog.IsA(Animal::StaticTypeDescriptor()));
    EXPECT_TRUE(dog.IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
    EXPECT_FALSE(dog.IsA(Cat::StaticTypeDescriptor()));
    Animal animal;
    EXPECT_FALSE(animal.IsA(Dog::StaticTypeDescriptor()));
    Puppy puppy;
    EXPECT_TRUE(HevKrIsA<Dog>(&puppy));
    // Puppy declares no descriptor of its own, so the virtual call ends at Dog's and even the
    // address is the same.
    EXPECT_EQ(puppy.GetTypeDescriptor(), &Dog::StaticTypeDescriptor());
}

TEST(BaseUnknown, CopiedDescriptorIsAcceptedAndOneByteOffIsNot) {
    Dog dog;
    const char copiedName[] = {'D', 'o', 'g', 0};
    HevKrTypeDescriptor copy{copiedName, 3, Dog::StaticTypeDescriptor().id};
    EXPECT_TRUE(dog.IsA(copy));
    const char otherName[] = {'D', 'o', 'h', 0};
    // Length and id still match Dog's; just the last letter differs, so the name's bytes have to
    // take part in the comparison.
    HevKrTypeDescriptor forged{otherName, 3, Dog::StaticTypeDescriptor().id};
    EXPECT_FALSE(dog.IsA(forged));
}

TEST(BaseUnknown, IdIsComplementOfCrc32OfTheName) {
    // CRC-32 of "123456789" is the standard check value 0xCBF43926.
    EXPECT_EQ(HevKrTypeId("123456789", 9), ~0xCBF43926u);
    EXPECT_EQ(Dog::StaticTypeDescriptor().length, 3u);
}

TEST(BaseUnknown, ReferenceCounts) {
    g_destroyed = 0;
    auto* dog = new Dog;
    EXPECT_EQ(dog->GetRefCount(), 1);
    EXPECT_EQ(dog->AddRef(), 2);
    for (int i = 0; i < 3; ++i) dog->AddRef();
    // The count belongs to the object and is not copied: dog stands at 5 here (1, then 1 and 3
    // more), the copy starts at 1.
    Dog copy(*dog);
    EXPECT_EQ(copy.GetRefCount(), 1);
    Dog other;
    other = *dog;
    EXPECT_EQ(other.GetRefCount(), 1);
    EXPECT_EQ(dog->GetRefCount(), 5);
    // Four releases take 5 down to 1 and destroy nothing; the fifth returns 0 and runs the
    // destructor.
    for (int i = 0; i < 4; ++i) dog->Release();
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(dog->Release(), 0);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(BaseUnknown, IdentityTests) {
    Dog a, b;
    EXPECT_FALSE(a.IsNotSame(&a));
    EXPECT_TRUE(a.IsNotSame(&b));
    EXPECT_TRUE(a.IsSame(&a));
    EXPECT_FALSE(a.TestCondition(1, 2, 3));
    EXPECT_TRUE(a.TestConditionNot(1, 2, 3));
    EXPECT_FALSE(a.HasClassFlag());
}

TEST(RefPtr, FailedConversionReleasesAndNulls) {
    g_destroyed = 0;
    HevKrRefPtr<Animal> cat = HevKrMakeRef<Cat>();
    HevKrRefPtr<Dog> dogHolder = HevKrMakeRef<Dog>();
    dogHolder = cat;  // a cat is no dog
    EXPECT_TRUE(dogHolder.IsNull());
    // The one object destroyed is the dog that dogHolder let go; the cat lives on in its own
    // holder.
    EXPECT_EQ(g_destroyed, 1);
    HevKrRefPtr<Animal> animal = HevKrMakeRef<Dog>();
    HevKrRefPtr<Dog> dog(animal);
    ASSERT_FALSE(dog.IsNull());
    EXPECT_EQ(dog->GetRefCount(), 2);
}

TEST(RefPtr, ResetEmptiesHolderBeforeDestruction) {
    struct Probe : HevKrBaseUnknown {
        HevKrRefPtr<Probe>* holder = nullptr;
        bool holderWasNull = false;
        // Runs inside p.Reset(). The result leaves through `seen`, since the member dies with the
        // object.
        ~Probe() override { holderWasNull = holder->IsNull(); *seen = holderWasNull; }
        bool* seen = nullptr;
    };
    bool seen = false;
    auto p = HevKrMakeRef<Probe>();
    p->holder = &p;
    p->seen = &seen;
    p.Reset();
    EXPECT_TRUE(seen);
}

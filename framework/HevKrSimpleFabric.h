// The factory template of the small UI service windows: a factory makes a
// new product for its arguments, owned by the caller. The forwarding form
// makes the product by constructing the given class from the arguments.
#pragma once

#include <utility>

template <class Interface, class... Args>
class HevKrSimpleFabric {
public:
    virtual ~HevKrSimpleFabric() = default;
    virtual Interface* Create(Args... args) = 0;
};

template <class Interface, class Product, class... Args>
class HevKrSimpleFabricForwardArg : public HevKrSimpleFabric<Interface, Args...> {
public:
    Interface* Create(Args... args) override { return new Product(std::forward<Args>(args)...); }
};

#pragma once
// Lets each QtTest class register itself, so one program runs them all.

#include <QObject>
#include <functional>
#include <vector>

namespace ombrel::test {

using TestFactory = std::function<QObject*()>;

std::vector<TestFactory>& registeredTests();

struct RegisterTest {
    explicit RegisterTest(TestFactory factory) { registeredTests().push_back(std::move(factory)); }
};

}  // namespace ombrel::test

#define OMBREL_REGISTER_TEST(Class) \
    static const ::ombrel::test::RegisterTest registered##Class([] { return new Class; });

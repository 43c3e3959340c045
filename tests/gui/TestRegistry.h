#pragma once
// Lets each QtTest class register itself under its name, so one program
// holds them all and runs the one it is asked for (one ctest entry each).

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace ombrel::test {

using TestFactory = std::function<QObject*()>;

struct RegisteredTest {
    std::string name;  // the class's name, as the command line gives it
    TestFactory factory;
};

std::vector<RegisteredTest>& registeredTests();

struct RegisterTest {
    RegisterTest(std::string name, TestFactory factory) {
        registeredTests().push_back({std::move(name), std::move(factory)});
    }
};

}  // namespace ombrel::test

#define OMBREL_REGISTER_TEST(Class) \
    static const ::ombrel::test::RegisterTest registered##Class(#Class, [] { return new Class; });

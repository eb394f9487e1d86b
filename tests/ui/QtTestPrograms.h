#pragma once
// A Qt Test program whose cases lie in more than one file. Cases that need one system (its start-up
// rules, its programs such as unzip or bash) sit in a class of their own in X_posix.cpp, which the
// other system's build leaves out; that class adds itself with TWINFOLD_QTEST_ALSO and the program's
// main, TWINFOLD_QTEST_MAIN, runs every class it was built with.
//
// Function names on the command line pick cases as with a plain Qt Test program: a class runs only
// when it has one of them, so one case can still be run alone.
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace twinfold::test {

using TestClassMaker = std::function<std::unique_ptr<QObject>()>;

inline std::vector<TestClassMaker>& furtherTestClasses()
{
    static std::vector<TestClassMaker> classes;
    return classes;
}

template <class T>
struct FurtherTestClass {
    FurtherTestClass()
    {
        furtherTestClasses().push_back([] { return std::make_unique<T>(); });
    }
};

// The plain arguments, which name test functions (a data tag after ':'); the options that take a
// value have it skipped.
inline QStringList namedTestFunctions(int argc, char** argv)
{
    static const QStringList withValue = {QStringLiteral("-o"),         QStringLiteral("-maxwarnings"),
                                          QStringLiteral("-eventdelay"), QStringLiteral("-keydelay"),
                                          QStringLiteral("-mousedelay"), QStringLiteral("-seed"),
                                          QStringLiteral("-repeat"),     QStringLiteral("-platform")};
    QStringList names;
    for (int k = 1; k < argc; ++k) {
        const QString argument = QString::fromLocal8Bit(argv[k]);
        if (withValue.contains(argument))
            ++k;
        else if (!argument.startsWith(QLatin1Char('-')))
            names << argument.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('('), 0, 0);
    }
    return names;
}

inline bool hasAnyOf(const QObject& test, const QStringList& names)
{
    const QMetaObject* meta = test.metaObject();
    for (int k = meta->methodOffset(); k < meta->methodCount(); ++k) {
        if (names.contains(QString::fromLatin1(meta->method(k).name())))
            return true;
    }
    return false;
}

inline int runTestClasses(QObject& first, int argc, char** argv)
{
    const QStringList names = namedTestFunctions(argc, argv);
    std::vector<std::unique_ptr<QObject>> further;
    for (const TestClassMaker& make : furtherTestClasses())
        further.push_back(make());
    bool anyFurther = false;
    for (const auto& test : further)
        anyFurther = anyFurther || hasAnyOf(*test, names);
    // The program's own class runs first: its initTestCase may turn the process into a child that
    // leaves at once. It also runs when no class knows a named function, to report the unknown name
    // as Qt Test does. A log written to a file (-o) is that of the last class run.
    int failed = 0;
    if (names.isEmpty() || hasAnyOf(first, names) || !anyFurther)
        failed += QTest::qExec(&first, argc, argv);
    for (const auto& test : further) {
        if (names.isEmpty() || hasAnyOf(*test, names))
            failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}

} // namespace twinfold::test

#define TWINFOLD_QTEST_ALSO_CONCAT2(a, b) a##b
#define TWINFOLD_QTEST_ALSO_CONCAT(a, b) TWINFOLD_QTEST_ALSO_CONCAT2(a, b)
#define TWINFOLD_QTEST_ALSO(TestClass)                                                                   \
    static const twinfold::test::FurtherTestClass<TestClass> TWINFOLD_QTEST_ALSO_CONCAT(furtherTestClass, \
                                                                                       __LINE__)

#define TWINFOLD_QTEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv)                                                                      \
    {                                                                                                    \
        QApplication application(argc, argv);                                                            \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                 \
        TestClass test;                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                       \
        return twinfold::test::runTestClasses(test, argc, argv);                                         \
    }

#pragma once
// What the tests of tylo-plan's pictures share: the Qt application that
// drawing text needs, on the offscreen platform, and a scratch folder for
// the pictures.

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace plantest {

// A test with a folder of its own for the files it makes, removed with them
// at its end.
class PictureFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(mkdtemp(m_dir), nullptr); }
    void TearDown() override
    {
        for (const std::string& f : m_files)
            unlink(f.c_str());
        rmdir(m_dir);
    }

    // A file in the folder, removed at the end.
    std::string Path(const std::string& name)
    {
        m_files.push_back(std::string(m_dir) + "/" + name);
        return m_files.back();
    }

    char m_dir[32] = "/tmp/tylo-picture-XXXXXX";
    std::vector<std::string> m_files;
};

// Made once; it lives as long as the process: Qt's own clean-up at exit
// expects it alive.
inline void NeedGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_plan_diagram";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace plantest

#pragma once
// One QGuiApplication for a test program (offscreen platform, set by the test runner).

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace foliant::test {

class QtTestApp final : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "foliant-test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
      m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

private:
  std::unique_ptr<QGuiApplication> m_app;
};

} // namespace foliant::test

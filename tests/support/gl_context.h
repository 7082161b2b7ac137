// A fixture with a hidden window whose 4.3 core debug context is current and
// whose GL entry points are loaded.
#pragma once

#include <glad/gl.h>
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

class GlContext : public ::testing::Test {
  protected:
    GlContext() = default;
    GlContext(int width, int height) : width(width), height(height) {}

    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
    }

    void TearDown() override { glfwTerminate(); }

    int width = 64;
    int height = 64;
    GLFWwindow* window = nullptr;
};

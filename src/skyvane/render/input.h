// Mouse and framebuffer handlers that drive the camera and the projection.
#pragma once

struct GLFWwindow;

void on_framebuffer_size(GLFWwindow* window, int width, int height);
void on_cursor_pos(GLFWwindow* window, double xpos, double ypos);
void on_mouse_button(GLFWwindow* window, int button, int action, int mods);
void on_scroll(GLFWwindow* window, double xoffset, double yoffset);
// Picking asks whether the cursor is over the window.
void on_cursor_enter(GLFWwindow* window, int entered);
// R returns to the initial view; F asks for every live point to be framed;
// P saves the next frame as a numbered PNG; G shows or hides the guides;
// I and H show or hide the info line and the list of controls.
void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);

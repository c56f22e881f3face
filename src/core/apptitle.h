#pragma once

// The application title: message boxes and the main window show it.
inline constexpr const char applicationTitle[] = "Auto disconnect mode set program V1.2";

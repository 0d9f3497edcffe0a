#pragma once

namespace engine {

// The size of the screen (the window on a desktop) in pixels. Screen positions
// are pixels with the origin at the bottom-left corner, x to the right and y
// up. A portrait phone screen until the window or a test sets another size.
class Screen {
 public:
  static int width() { return _width; }
  static int height() { return _height; }
  // Sizes below one pixel are std::invalid_argument.
  static void SetResolution(int width, int height);

 private:
  static inline int _width = 1080;
  static inline int _height = 1920;
};

}  // namespace engine

// Helpers of the online screens that tests reach directly.
#pragma once

#include <string>

// The join row of the online menu: the label and the address, the address cut from its front so that
// the row fits a canvas of the given width.
std::string join_row_text(const std::string &label, const std::string &address, int canvas_width);

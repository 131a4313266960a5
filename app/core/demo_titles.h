#pragma once

// The demo story's title in each language, also the demo file's name. Plain C++ so that the
// program that builds the demo projects shares the one table.
namespace quvrel {

struct DemoTitleEntry {
  const char* code;
  const char* title;  // UTF-8
};

inline constexpr DemoTitleEntry kDemoTitles[] = {
    {"fr", "Le petit renard et la lune"},   {"en", "The Little Fox and the Moon"},
    {"de", "Der kleine Fuchs und der Mond"}, {"es", "El pequeño zorro y la luna"},
    {"it", "La piccola volpe e la luna"},
};

}  // namespace quvrel

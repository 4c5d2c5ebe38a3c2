// The language of every user text the program composes: English when g_lang_en is set, Spanish otherwise.
// A text takes the language in force when it is composed. Defined with the game table (games.cpp); the
// front end sets it.
#pragma once

extern bool g_lang_en;

// The text in the language in force, the English one first.
inline const char *tr(const char *en, const char *es) { return g_lang_en ? en : es; }

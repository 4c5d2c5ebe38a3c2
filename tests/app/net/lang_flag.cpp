// The front end owns the language flag; these tests run without it.
bool g_lang_en = true;

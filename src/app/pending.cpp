// Stand-ins for the neighbours' code that has not landed on this branch yet; each goes when the real one
// is merged. Nothing here is meant to stay.
#include "app/app.h"


// online screens
void app::net_menu_frame() { screen = screen_menu; }
void app::net_lobby_frame() { screen = screen_menu; }

// Kelm's entry point: start-up, the intro, the title and menus, shutdown.
#include "game/intro.h"
#include "game/sound.h"
#include "game/startup.h"
#include "game/title.h"

namespace morvane::kelm {
namespace {

// The whole life of the program: 0 after the player chose "Quit", 1 when
// start-up failed.
int run_program()
{
    if (!start_up()) {
        shut_down();
        return 1;
    }
    fade_in_music(0);
    intro_sequence();
    main_menu();
    fade_out_music();
    shut_down();
    return 0;
}

}  // namespace
}  // namespace morvane::kelm

int main()
{
    return morvane::kelm::run_program();
}

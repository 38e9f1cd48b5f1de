#pragma once

void run_game();

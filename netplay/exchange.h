#pragma once

void exchange_control_words(int local_word);

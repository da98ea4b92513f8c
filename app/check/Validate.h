#pragma once
#include "app/Options.h"

// `fizz validate`: loads every file under the content folder and prints each error; exit code 1
// when any was found.
int RunValidate(const AppOptions& options);

// The resource number of the program's icon, shared by icon.rc and the code that loads it.
#pragma once

#define IDI_QUORVANTEL 1

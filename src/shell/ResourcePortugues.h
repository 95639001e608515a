#pragma once

// uResorcePortugues: puts the toolkit's built-in texts into Portuguese, for
// the rest of the process. Calling it again sets the same texts again.
void Traduzir_Recursos();

// The BLAS library behind the sparse solver starts one thread per core it
// may run on as it is loaded, before main: idle threads in every run of the
// profile solver, and a start that fails outright where the address space
// is limited. The environment cannot ask for fewer at that point (the C
// library sets up the environment after this program's pre-initialisation
// and before the libraries' initialisation), so the program narrows the
// cores it may run on to one while the libraries initialise, and restores
// them before main. The sparse back-end then sets the BLAS threads the run
// asks for (ANALYSIS_THREADS), starting them only then.
#if defined(__linux__) && defined(__ELF__)
#include <sched.h>

namespace {

cpu_set_t allowedCores;
bool narrowed = false;

// Runs before any library is initialised.
void OneCoreWhileLibrariesStart(int, char**, char**) {
  if (::sched_getaffinity(0, sizeof allowedCores, &allowedCores) != 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &allowedCores)) {
      CPU_SET(core, &one);
      break;
    }
  }
  narrowed = ::sched_setaffinity(0, sizeof one, &one) == 0;
}

// Runs after every library is initialised, before main.
__attribute__((constructor)) void AllCoresAgain() {
  if (narrowed) ::sched_setaffinity(0, sizeof allowedCores, &allowedCores);
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const kOneCoreWhileLibrariesStart)(int, char**, char**) =
    OneCoreWhileLibrariesStart;
#endif

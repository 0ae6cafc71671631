#include "dsp/FftWisdom.h"

// Made by bench_fft_plans.exe --make-wisdom under Wine, with the FFTW 3.3.10 that scripts/setup
// cross-builds for win32.
const char* const veltrane::dsp::kFftWisdom =
    R"wisdom((fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf
  (fftwf_codelet_r2cbIII_2 2 #x10448 #x10448 #x0 #xa56e9f66 #xd9aa0659 #xf54dc265 #x8d271a3b)
  (fftwf_codelet_r2cb_2 2 #x10448 #x10448 #x0 #x2089bbb6 #xd083a3b6 #xfa84f502 #x6a1703ae)
  (fftwf_codelet_n2fv_32_avx 0 #x11448 #x11448 #x0 #x00b7df96 #x0a98a78e #x975974f4 #x7ce074fa)
  (fftwf_dft_vrank_geq1_register 0 #x11448 #x11448 #x0 #x45a6c2d4 #xb6436498 #x61389ec5 #x6c63d3f6)
  (fftwf_codelet_r2cfII_8 2 #x11448 #x11448 #x0 #xad3f17fa #x8928b16f #xd09be60c #x6a498b8f)
  (fftwf_codelet_r2cf_8 2 #x11448 #x11448 #x0 #xd9e2b168 #xc1d3233a #xfaaa78ba #x0a4726d9)
  (fftwf_codelet_t2bv_32_avx 0 #x10448 #x10448 #x0 #xda86ff9a #xd19408ac #x4c8b1d29 #x34fe7137)
  (fftwf_codelet_hc2cfdftv_8_sse2 0 #x11448 #x11448 #x0 #x74b28f2e #x508e8c2d #xc2293807 #xeea6a11f)
  (fftwf_codelet_n2bv_64_avx 0 #x10448 #x10448 #x0 #x0961f881 #x6bd557f3 #x593f1c30 #x1a7761ff)
  (fftwf_codelet_t2fv_16_avx 0 #x11448 #x11448 #x0 #x26c69e8b #x37fed133 #xf0c5f6d3 #x20a96cc2)
  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10448 #x10448 #x0 #x24c8d1d5 #x841d6e96 #xd7bab579 #x2bda86d8)
))wisdom";

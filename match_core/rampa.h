// The difficulty ramp's schedule, one row per step, written out as constants.
// They are never computed: 0.05f added up, or n * 0.05f, gives other floats
// for many n, and the level bands and the gravity and player-speed tables
// compare `velocidad` with exactly these values.
#pragma once

namespace rampa {

inline constexpr int kPasos = 80;

/// `velocidad` set by step k: the float nearest to 0.05 x (k + 1).
inline constexpr float kVelocidad[kPasos] = {
    0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f,
    0.55f, 0.60f, 0.65f, 0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 0.95f, 1.00f,
    1.05f, 1.10f, 1.15f, 1.20f, 1.25f, 1.30f, 1.35f, 1.40f, 1.45f, 1.50f,
    1.55f, 1.60f, 1.65f, 1.70f, 1.75f, 1.80f, 1.85f, 1.90f, 1.95f, 2.00f,
    2.05f, 2.10f, 2.15f, 2.20f, 2.25f, 2.30f, 2.35f, 2.40f, 2.45f, 2.50f,
    2.55f, 2.60f, 2.65f, 2.70f, 2.75f, 2.80f, 2.85f, 2.90f, 2.95f, 3.00f,
    3.05f, 3.10f, 3.15f, 3.20f, 3.25f, 3.30f, 3.35f, 3.40f, 3.45f, 3.50f,
    3.55f, 3.60f, 3.65f, 3.70f, 3.75f, 3.80f, 3.85f, 3.90f, 3.95f, 4.00f,
};

/// `tiempoDisparo` set by step k, seconds (step 78 sets 1.05, step 79 1.00).
inline constexpr float kTiempoDisparo[kPasos] = {
    5.00f, 4.95f, 4.90f, 4.85f, 4.80f, 4.75f, 4.70f, 4.65f, 4.60f, 4.55f,
    4.50f, 4.45f, 4.40f, 4.35f, 4.30f, 4.25f, 4.20f, 4.15f, 4.10f, 4.05f,
    4.00f, 3.95f, 3.90f, 3.85f, 3.80f, 3.75f, 3.70f, 3.65f, 3.60f, 3.55f,
    3.50f, 3.45f, 3.40f, 3.35f, 3.30f, 3.25f, 3.20f, 3.15f, 3.10f, 3.05f,
    3.00f, 2.95f, 2.90f, 2.85f, 2.80f, 2.75f, 2.70f, 2.65f, 2.60f, 2.55f,
    2.50f, 2.45f, 2.40f, 2.35f, 2.30f, 2.25f, 2.20f, 2.15f, 2.10f, 2.05f,
    2.00f, 1.95f, 1.90f, 1.85f, 1.80f, 1.75f, 1.70f, 1.65f, 1.60f, 1.55f,
    1.50f, 1.45f, 1.40f, 1.35f, 1.30f, 1.25f, 1.20f, 1.15f, 1.05f, 1.00f,
};

/// Pitch of the second sound source set by step k; step 0 leaves it as it is (its entry is unused).
inline constexpr float kPitch[kPasos] = {
    0.0f, 1.02f, 1.04f, 1.08f, 1.10f, 1.12f, 1.14f, 1.16f, 1.18f, 1.20f,
    1.22f, 1.24f, 1.26f, 1.28f, 1.30f, 1.32f, 1.34f, 1.36f, 1.38f, 1.40f,
    1.42f, 1.44f, 1.46f, 1.48f, 1.50f, 1.52f, 1.54f, 1.56f, 1.58f, 1.60f,
    1.62f, 1.64f, 1.66f, 1.68f, 1.70f, 1.72f, 1.74f, 1.76f, 1.78f, 1.80f,
    1.82f, 1.84f, 1.86f, 1.88f, 1.90f, 1.92f, 1.94f, 1.96f, 1.98f, 2.00f,
    2.02f, 2.04f, 2.06f, 2.08f, 2.10f, 2.12f, 2.14f, 2.16f, 2.18f, 2.20f,
    2.22f, 2.24f, 2.26f, 2.28f, 2.30f, 2.32f, 2.34f, 2.36f, 2.38f, 2.40f,
    2.42f, 2.44f, 2.46f, 2.48f, 2.50f, 2.52f, 2.54f, 2.56f, 2.58f, 2.60f,
};

/// The wait after step k, seconds; step 79 is the last and waits nothing.
inline constexpr float kEspera[kPasos - 1] = {
    10.0f, 9.9f, 9.8f, 9.7f, 9.6f, 9.5f, 9.4f, 9.3f, 9.2f, 9.1f,
    9.0f, 8.9f, 8.8f, 8.7f, 8.6f, 8.5f, 8.4f, 8.3f, 8.2f, 8.1f,
    8.0f, 7.9f, 7.8f, 7.7f, 7.6f, 7.5f, 7.4f, 7.3f, 7.2f, 7.1f,
    7.0f, 6.9f, 6.8f, 6.7f, 6.6f, 6.5f, 6.4f, 6.3f, 6.2f, 6.1f,
    6.0f, 5.9f, 5.8f, 5.7f, 5.6f, 5.5f, 5.4f, 5.3f, 5.2f, 5.1f,
    5.0f, 4.9f, 4.8f, 4.7f, 4.6f, 4.5f, 4.4f, 4.3f, 4.2f, 4.1f,
    4.0f, 3.9f, 3.8f, 3.7f, 3.6f, 3.5f, 3.4f, 3.3f, 3.2f, 3.1f,
    3.0f, 2.9f, 2.8f, 2.7f, 2.6f, 2.5f, 2.4f, 2.3f, 2.2f,
};

}  // namespace rampa

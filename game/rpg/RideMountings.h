#pragma once

//! How many times a hero has got on his bird (called by the whistle, or brought in riding by a
//! load): the field sets a bird down on open ground once for each.
unsigned RideMountings();

#ifndef SWFRT_BASE_SOUND_HANDLER_H
#define SWFRT_BASE_SOUND_HANDLER_H

namespace swfrt
{

//! The host's sound output, when it installs one: the movie's sounds go there as they are read.
class sound_handler
{
public:
	//! Format codes as the tags store them; decoded 16-bit samples travel as native16.
	enum format_type
	{
		FORMAT_RAW = 0,
		FORMAT_ADPCM = 1,
		FORMAT_MP3 = 2,
		FORMAT_UNCOMPRESSED = 3,
		FORMAT_NELLYMOSER = 6,
		FORMAT_NATIVE16 = 7
	};

	virtual ~sound_handler() {}
	virtual int create_sound(const void* data, int data_bytes, int sample_count, int format, int sample_rate,
		bool stereo) = 0;
	virtual void append_sound_data(int sound_id, const void* data, int data_bytes) = 0;
	virtual void play_sound(int sound_id, int loop_count) = 0;
	virtual void stop_sound(int sound_id) = 0;
	virtual void release_sound(int sound_id) = 0;
	virtual bool is_sound_available() = 0;
};

//! The process-wide handler, null until the host installs one.
extern sound_handler* s_sound_handler;

void set_sound_handler(sound_handler* handler);
//! The handler when one is installed and available, else null.
sound_handler* get_sound_handler();
//! 5512, 11025, 22050 or 44100 Hz for the 2-bit rate field.
int get_sample_rate(int index);

} // namespace swfrt

#endif

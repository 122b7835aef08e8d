#include "settings/messages/message_columns.h"

namespace velka {

// Russian.
const MessageColumn russian_messages = {{
    "ИГРАТЬ",  // launch
    "УСТАНОВИТЬ",  // install
    "ПРОВЕРКА",  // checking
    "ЗАПУЩЕНО",  // running
    "Настройки",  // options
    "Закрыть настройки",  // close_options
    "БЕТА-ВЕРСИЯ ЛАУНЧЕРА",  // launcher_beta
    "Офлайн",  // offline
    "Microsoft",  // microsoft
    "Аккаунт",  // account
    "Аккаунт лаунчера",  // launcher_account
    "имя игрока",  // username_hint
    "Войти через Microsoft",  // sign_in_with_microsoft
    "Сменить аккаунт",  // switch_account
    "Выйти",  // sign_out
    "вход выполнен",  // signed_in
    "сессия истекла",  // expired
    "обновление",  // refreshing
    "окно входа открыто",  // sign_in_window_open
    "завершите вход в окне Microsoft",  // finish_sign_in_hint
    "Офлайн-режим работает на пиратских серверах и в одиночной игре.",  // offline_hint
    "Открывает окно входа Microsoft. Вход сохраняется на этом ПК. Сменить аккаунт можно и в игре — кнопкой «Аккаунты».",  // microsoft_hint
    "Использует сессию официального лаунчера, пока она действительна.",  // launcher_account_hint
    "готово   Java {}   {} МБ",  // ready_java_memory
    "первый запуск: установит Minecraft 26.2, Fabric, моды и набор ресурсов Zaz Av Idez",  // first_run_hint
    "проверка файлов",  // checking_files
    "Minecraft запущен, {}",  // minecraft_running_as
    "{} из Minecraft Launcher",  // launcher_account_name
    "{}: сессия истекла, откройте Minecraft Launcher один раз",  // launcher_session_expired
    "в Minecraft Launcher не найден аккаунт",  // no_launcher_account
    "Память",  // memory
    "{} МБ для игры",  // memory_for_game
    "Окно",  // window
    "Полноэкранный режим",  // fullscreen
    "Игра",  // game
    "Набор ресурсов Zaz Av Idez",  // resource_pack_toggle
    "Поддержка шейдеров (Iris)",  // shaders_toggle
    "Не закрывать лаунчер после запуска",  // keep_open_toggle
    "Подключаться к серверу при запуске (пусто — главное меню)",  // quick_join_label
    "Дополнительно",  // advanced
    "Дополнительные аргументы JVM",  // extra_jvm_arguments
    "Путь к Java (пусто = встроенная Java 25)",  // java_path_label
    "Проверить файлы",  // verify_files
    "Открыть папку игры",  // open_game_folder
    "Открыть логи",  // open_logs
    "Открыть папку модов",  // open_mods_folder
    "Установленные моды",  // installed_mods
    "УСТАНОВКА",  // installing
    "Отмена",  // cancel
    "Файлы, которые уже есть на этом ПК, копируются, остальное скачивается.",  // install_copy_hint
    "{} из {} файлов, записано {}",  // install_progress
    "Язык",  // language
    "Шрифт игры",  // game_font
    "Шрифт лаунчера",  // launcher_font
    "Minecraft",  // minecraft_title
    "применено, в том числе в запущенной игре",  // applied_in_running_game
    "игра запущена за {} мс от имени {}",  // game_started_as
    "игра закрыта через {}",  // game_closed_after
    "игра завершилась с кодом {}, см. «Настройки», «Открыть логи»",  // game_exited_with_code
    "игра уже запущена",  // game_already_running
    "VELKA CLIENT УЖЕ ОТКРЫТ",  // already_open_title
    "Сначала закройте другое окно лаунчера, затем запустите лаунчер снова.",  // already_open_hint
    "Закрыть",  // close
    "готово, записано {}",  // ready_written
    "ошибка установки: {}",  // install_failed
    "окно входа Microsoft открыто",  // sign_in_window_opened
    "обновление сессии Microsoft",  // refreshing_microsoft_session
    "Открыть страницу входа Microsoft",  // open_microsoft_login
    "1.  Откройте страницу входа Microsoft в браузере и войдите.",  // login_step_1
    "2.  В итоге откроется пустая страница. Скопируйте полный адрес из адресной строки.",  // login_step_2
    "3.  Вставьте его ниже и нажмите «Готово».",  // login_step_3
    "ГОТОВО",  // finish
    "ВЫПОЛНЯЕТСЯ ВХОД",  // signing_in
    "ВХОД ЧЕРЕЗ MICROSOFT",  // microsoft_sign_in
    "Игра запускается в окне и переходит в полноэкранный режим, когда появится главное меню.",  // fullscreen_hint
    "Логи",  // logs
    "Производительность",  // performance
    "ОСТАНОВИТЬ ИГРУ",  // stop_game
    "игра остановлена",  // game_stopped
    "применено в игре",  // applied_in_game
    "Лаунчер",  // launcher_section
    "Графика",  // video_section
    "Игровой процесс",  // gameplay_section
    "Звук",  // sound_section
    "Моды",  // mods_section
    "Закрывать лаунчер при выходе из игры",  // close_on_game_exit
    "Автоматически подключаться к последнему серверу",  // auto_join_last
    "Открывать просмотр логов при вылете игры",  // open_logs_on_crash
    "Понижать приоритет процесса при загрузке",  // priority_drop
    "Резерв потоков CPU для ПК: {}",  // cpu_reserve
    "Анимация загрузки",  // loading_animation
    "Водяной знак Tavrin",  // watermark
    "Сборщик мусора",  // garbage_collector
    "Размер лаунчера: {}%",  // launcher_size
    "Дальность прорисовки: {}",  // render_distance
    "Дальность симуляции: {}",  // simulation_distance
    "Макс. FPS: {}",  // max_fps
    "без ограничений",  // unlimited
    "VSync",  // vsync
    "Размер интерфейса: {}",  // gui_scale
    "авто",  // auto_value
    "Поле зрения: {}",  // fov
    "Яркость: {}%",  // brightness
    "Частицы",  // particles
    "Все",  // particles_all
    "Меньше",  // particles_decreased
    "Минимум",  // particles_minimal
    "Облака",  // clouds
    "Выкл",  // clouds_off
    "Упрощённые",  // clouds_fast
    "Объёмные",  // clouds_fancy
    "Граница биомов: {}",  // biome_blend
    "Дальность сущностей: {}%",  // entity_distance
    "Уровни детализации: {}",  // mipmap_levels
    "Тени сущностей",  // entity_shadows
    "Виньетка",  // vignette
    "Покачивание камеры",  // view_bobbing
    "Эффекты укачивания: {}%",  // distortion_effects
    "Эффекты поля зрения: {}%",  // fov_effects
    "Субтитры",  // subtitles
    "Автопрыжок",  // auto_jump
    "Бег: переключение",  // toggle_sprint
    "Красться: переключение",  // toggle_sneak
    "Необработанный ввод мыши",  // raw_mouse_input
    "Чувствительность мыши: {}%",  // mouse_sensitivity
    "Общая громкость: {}%",  // master_volume
    "Музыка: {}%",  // music
    "Непрозрачность чата: {}%",  // chat_opacity
    "Скрыть зарницы",  // hide_lightning_flashes
    "Изменения здесь сразу применяются в запущенной игре.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Смена аккаунта в игре",  // account_switcher
    "Импортировать аккаунты из других лаунчеров",  // import_accounts
    "Копирует аккаунты для смены в игре из Minecraft Launcher или Modrinth, только по нажатию.",  // import_accounts_hint
    "В Velka Client уже есть аккаунты. Заменить их аккаунтами из {}? Текущие сохранятся как резервная копия.",  // import_would_replace
    "Заменить",  // replace
    "Аккаунты импортированы из {}.",  // import_done
    "В других лаунчерах аккаунты не найдены.",  // import_nothing_found
    "Ошибка импорта: {}",  // import_failed
    "Сначала закройте игру.",  // close_game_first
    "Nvidium (только видеокарты NVIDIA)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (меньше нагрузки в фоне)",  // dynamic_fps
    "Изменения модов применяются к папке модов перед следующим запуском.",  // mods_change_hint
    "ПРОВЕРКА ПРОИЗВОДИТЕЛЬНОСТИ",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Память",  // perf_memory
    "Свободно на диске",  // free_disk
    "Система",  // system
    "Процесс игры",  // game_process
    "Последний запуск до главного меню",  // last_start_time
    "Загрузка CPU",  // cpu_load
    "не запущено",  // not_running
    "Оценка",  // score
    "Советы",  // tips
    "неизвестно",  // unknown
    "измерение",  // measuring
    "Отлично",  // excellent
    "Хорошо",  // good
    "Нормально",  // ok
    "Слабо",  // weak
    "Для игры выделено больше половины RAM этого ПК. Уменьшите объём до {} МБ.",  // tip_memory_above_half
    "На этом ПК много RAM. С 4096 МБ для игры будет быстрее.",  // tip_plenty_of_ram
    "Игре оставлено слишком мало потоков CPU. Уменьшите резерв потоков CPU для ПК до {}.",  // tip_cpu_reserve
    "Дальность прорисовки {} слишком велика для этого ПК. Для начала подойдёт 8.",  // tip_render_distance
    "VSync включён. Выключите его, чтобы поднять FPS.",  // tip_vsync
    "Макс. FPS ниже 60. Повысьте его.",  // tip_max_fps
    "Nvidium работает только на видеокартах NVIDIA. Выключите его в разделе «Моды».",  // tip_nvidium
    "Шейдеры включены, но этот ПК слабый. Выключите их.",  // tip_shaders
    "На диске с игрой свободно меньше 2 ГБ.",  // tip_free_disk
    "Меньше 4 потоков CPU. Держите дальность прорисовки не выше 6.",  // tip_few_threads
    "Все настройки подходят для этого ПК.",  // tip_all_fine
    "ПРОСМОТР ЛОГОВ",  // log_tracker
    "Серверы",  // servers
    "все сессии",  // all_sessions
    "меню / одиночная игра",  // menu_singleplayer
    "поиск: lag, kick, error, chat:, from:Имя, \"точные слова\", -нет",  // log_search_hint
    "подходящих строк: {} из {}",  // matching_lines
    "ничего не найдено",  // nothing_found
    "Обновить",  // rescan
    "Копировать результаты",  // copy_results
    "скопировано",  // copied
    "Поиск находит строки со всеми словами. a|b — любое из двух. -слово скрывает строки. Фильтры: level:error, chat:, from:Имя, after:17:30, before:18:00.",  // log_search_help
    "сессий: {}, строк: {}",  // sessions_and_lines
    "Логов пока нет. Запустите игру хотя бы раз.",  // no_logs_yet
    "Лаунчер отслеживает, к какому серверу относится каждая часть лога.",  // log_tracker_hint
    "игра вылетела (код выхода {}), логи открыты",  // game_crashed
    "НАСТРОЙКИ",  // settings
    "Выйти из Velka Client",  // quit
    "Предзагружать игру при открытии лаунчера",  // preload_toggle
    "Авто: включено при 8 ГБ памяти и больше. Тогда «ИГРАТЬ» открывает игру мгновенно.",  // preload_hint
    "ЗАГРУЗКА",  // loading
    "подготовка",  // preparing
    "готово",  // ready
    "ESC для отмены",  // esc_to_cancel
}};

}  // namespace velka
